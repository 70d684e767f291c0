/*
 * Runs the assistant as a small state machine around currentIndex. The controls are made first,
 * ConfigureControls then fills them and shows step 0, and from there the two buttons move on or
 * back through ChangePane, which sets the visible page, the step list and the buttons together.
 * Steps 0, 2 and 3 are pages of a stack, while step 1 is a separate HTML viewer laid over it. Done
 * and the close box both end in Event_CancelClose, which decides whether the window may go and
 * stores the outcome. The check boxes write their settings as soon as they are toggled, except
 * while assigningValues is set.
 */
#include "wndInitialSetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "platform/app/Application.h"
#include "platform/files/FileOperations.h"
#include "platform/system/SystemLog.h"
#include "platform/text/UniversalExtension.h"
#include "prefs/CoreSettings.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalImages.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "support/PictureVDL.h"
#include "support/Pictures.h"
#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowStyle.h"

namespace {

const QString kEasterEgg = QStringLiteral("Kerfunkle! Easter-Egg Alert!");

// The page area: page controls are laid out in window points.
const QPoint kPagesAt(181, 37);

// A place laid out in window points, on a page.
QRect OnPage(const QRect& windowPlace) {
    // Subtracts the page area's corner: the window place (193, 49, 394, 20) becomes (12, 12, 394,
    // 20) on the page, its size unchanged.
    return windowPlace.translated(-kPagesAt);
}

// The link's text colour: blue, red while the mouse is held on it.
void SetLinkColour(QLabel* link, const QColor& colour) {
    // A QLabel draws its text in the WindowText role; the palette is changed as a copy and has to
    // be set back to take effect.
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, colour);
    link->setPalette(palette);
}

// A step label: black, greyed while its step lies ahead; it may run on
// towards the page area.
QLabel* StepLabel(QWidget* window, const char* name, const char* text, int top) {
    QLabel* label = DialogKit::Label(window, name, QString::fromUtf8(text), QRect(41, top, 128, 17),
                                     DialogKit::System.Sized(12).Bold(), {Qt::AlignLeft, false, false});
    QPalette palette = label->palette();
    // The disabled colour comes from the application's palette, so ChangePane greys a step merely
    // by disabling its label.
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    // The right limit is 181 - 6 = 175, which keeps a gap of 6 points between a long step name and
    // the page area.
    DialogKit::WidenToText(label, 41, kPagesAt.x() - 6);
    return label;
}

// Used both to fill the version label and to recognise its text on a click, so it has to give the
// same string on each call.
QString VersionText() { return QStringLiteral("Version ") + QCoreApplication::applicationVersion(); }

// The maker's support page on the server the build names; empty without one.
QString SupportAddress() {
    QString server = GlobalMethods::ServerAddress();
    if (server.isEmpty()) return {};
    while (server.endsWith(u'/')) server.chop(1);
    // With the trailing slashes chopped above, a server written with or without them gives the
    // same address, with a single slash before "support".
    return server + QStringLiteral("/support/");
}

// The largest release notes and licence the assistant shows: far more than
// they hold, far less than would take long to lay out.
constexpr std::int64_t kMaxReleaseNotesBytes = 1024 * 1024;
constexpr std::int64_t kMaxAgreementBytes = 1024 * 1024;

// The agreement shipped in the support folder; empty (and logged) when it
// cannot be read.
QString AgreementText() {
    using namespace FolderItemExtension;
    const OptionalItem file = GetLocalSupportFile(false, QString::fromLatin1(wndInitialSetup::kAgreementFile));
    Framework::TaggedText text;
    // The order of the tests matters: the optional is checked before it is dereferenced, and the
    // size-limited read is tried just for a file that exists.
    if (!file || !file->Exists() ||
        !ReadContentsSmartVDL(file, text, std::nullopt, false, true, true, kMaxAgreementBytes)) {
        Framework::SystemLog::Write(QStringLiteral("The licence agreement could not be read."));
        return {};
    }
    return QString::fromUtf8(text.bytes);
}

} // namespace

lblSmallInfo::lblSmallInfo(std::int32_t index, QWidget* parent) : QLabel(parent), mIndex(index) {
    DialogKit::SetLook(this, {Qt::AlignLeft | Qt::AlignTop, true, false});
}

wndInitialSetup::~wndInitialSetup() {
    if (wMsg) wMsg->deleteLater();
}

::lblBigInfo* wndInitialSetup::lblBigInfo(std::int32_t index) const {
    // The index is checked before the cast, because a negative number would turn into a huge array
    // index.
    return index == 0 || index == 1 ? mBigInfo[std::size_t(index)] : nullptr;
}

// --- Construction ---

void wndInitialSetup::Layout() {
    Frame = WindowStyle::FrameDocument;
    setWindowTitle(QStringLiteral("First Time Setup"));
    // The fixed places of the controls are laid out for this size. The page area ends at 181 + 418
    // = 599 across, level with the right edge of Continue (506 + 93), and at 37 + 336 = 373 down,
    // just above the buttons at 380.
    resize(621, 418);
    CloseBox = true;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
    // The program's menu bar is left off: none of its commands may run
    // before the start-up has finished.
    HasMenuBar = false;
    // Comes after resize, since centring depends on the window's size.
    DialogKit::CentreOnParentScreen(this);
}

// The order is fixed: the second half puts controls on the first page of mPages and chains both
// buttons and the check boxes into the tab order, all of which the first half makes.
void wndInitialSetup::CreateControls() {
    _CreateControls0();
    _CreateControls1();
}

void wndInitialSetup::_CreateControls0() {
    using DialogKit::SmallSystem;
    using DialogKit::System;
    // Only the window's default button answers Return (step 3).
    auto button = [this](const char* name, const char* text, QRect place, void (wndInitialSetup::*action)()) {
        QPushButton* b = DialogKit::Button(this, name, QString::fromUtf8(text), place);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    mForward = button("btnForward", "Continue", QRect(506, 380, 93, 20), &wndInitialSetup::btnForward_Action);
    mBack = button("btnBack", "Go Back", QRect(406, 380, 88, 20), &wndInitialSetup::btnBack_Action);
    // Step 0 has nothing before it; ChangePane shows the button for the later steps.
    mBack->setVisible(false);

    // Slot 1, Release Notes, stays null in both arrays until _CreateControls1 fills it, so nothing
    // may walk them in between.
    mStepLabels[0] = StepLabel(this, "lblIntroduction", "Introduction", 60);
    mStepLabels[2] = StepLabel(this, "lblLicenseAgreement", "License Agreement", 110);
    mStepLabels[3] = StepLabel(this, "lblAdditional", "Additional", 160);
    mBullets[0] = DialogKit::Canvas(this, "cvsIntroduction", QRect(23, 63, 11, 11));
    mBullets[2] = DialogKit::Canvas(this, "cvsLicenseAgreement", QRect(23, 113, 11, 11));
    mBullets[3] = DialogKit::Canvas(this, "cvsAdditional", QRect(23, 163, 11, 11));

    mPages = new QStackedWidget(this);
    mPages->setObjectName(QStringLiteral("panMain"));
    mPages->setGeometry(QRect(kPagesAt, QSize(418, 336)));
    // Three pages serve four steps: step 0 uses page 0, step 2 page 1 and step 3 page 2. Step 1
    // has no page, as the HTML viewer takes its place.
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(mPages);
        // An unfilled page lets the background that RaisePaint draws behind the stack show
        // through.
        page->setAutoFillBackground(false);
        mPages->addWidget(page);
    }
    mPages->setCurrentIndex(0);
    QWidget* const pages[] = {mPages->widget(0), mPages->widget(1), mPages->widget(2)};

    // This place becomes (0, 0) on the page. Its height of 331 is 5 less than the stack's 336,
    // matching the area RaisePaint fills and frames.
    mAgreement = DialogKit::Area(pages[1], "txtSLA", QString(), OnPage(QRect(181, 37, 418, 331)), System);
    mAgreement->SetMultiLine(true);
    mAgreement->SetStyled(true);
    mAgreement->setReadOnly(true);
    mAgreement->setFrameShape(QFrame::NoFrame);
    mAgreement->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mAgreement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mAgreement->setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab moves on to the next control, so the keyboard focus is not caught in the text.
    mAgreement->setTabChangesFocus(true);
    mAgreement->SetKeepSelectionOnLosingFocus(true);
    // Paper and ink are fixed to white and black, so the agreement looks the same whatever colours
    // the desktop theme gives to text fields.
    QPalette paper = mAgreement->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    mAgreement->setPalette(paper);
    // Read once, while the window is built. If the file can't be read the area stays blank, and
    // the step can still be reached.
    mAgreement->SetText(AgreementText());

    mCheckAtStartup = DialogKit::Check(pages[2], "chkSUCheckAtStartup",
                                       QStringLiteral("Automatically check for product updates"),
                                       OnPage(QRect(193, 112, 394, 20)), System);
    // toggled is emitted for setChecked too, not just for clicks, which is why ConfigureControls
    // raises assigningValues while it fills the boxes.
    connect(mCheckAtStartup, &QCheckBox::toggled, this, &wndInitialSetup::chkSUCheckAtStartup_Action);
    mCheckDescription =
        DialogKit::Label(pages[2], "lblSUDescrition",
                         QStringLiteral("Uses the active internet connection, if available, to "
                                        "contact our web site to inform you if a new version is "
                                        "available."),
                         OnPage(QRect(213, 137, 374, 28)), SmallSystem);
    // The leading :: picks the class, because inside this window the plain name means the accessor
    // method. Index 4 is the number that accessor answers to.
    mSmallInfo =
        DialogKit::OwnLabel(new ::lblSmallInfo(4, pages[2]), "lblSmallInfo",
                            QStringLiteral("May expose alpha/beta features, expose hidden features, log "
                                           "more information to the console, and report more errors."),
                            OnPage(QRect(213, 74, 374, 28)), SmallSystem);
    mDebugEnabled =
        DialogKit::Check(pages[2], "chkDebugEnabled", QStringLiteral("Enable extra debugging options"),
                         OnPage(QRect(193, 49, 394, 20)), System);
    connect(mDebugEnabled, &QCheckBox::toggled, this, &wndInitialSetup::chkDebugEnabled_Action);

    mAppIcon =
        DialogKit::Canvas<ApplicationIconCanvas>(pages[0], "cvsAppIcon", OnPage(QRect(354, 49, 64, 64)));
    // A placeholder, like the "Version ^0" of the version label; ConfigureControls puts in the
    // real texts.
    mApplicationName =
        DialogKit::Label(pages[0], "lblApplicationName", QStringLiteral("APPLICATION NAME"),
                         OnPage(QRect(193, 122, 394, 16)), System.Sized(12).Bold(), {Qt::AlignHCenter});
    mBigInfo[0] =
        DialogKit::OwnLabel(new ::lblBigInfo(0, pages[0]), "lblBigInfo",
                            QStringLiteral("This appears to be the first time this application has been "
                                           "launched on this computer. Before we begin, please complete "
                                           "the steps in this setup assistant."),
                            OnPage(QRect(193, 170, 394, 48)), System.Sized(12));
}

void wndInitialSetup::_CreateControls1() {
    using DialogKit::SmallSystem;
    using DialogKit::System;
    QWidget* const introduction = mPages->widget(0);
    mBigInfo[1] =
        DialogKit::OwnLabel(new ::lblBigInfo(1, introduction), "lblBigInfo",
                            QStringLiteral("Should you need help later, choose Merivane Help in the Help "
                                           "menu of the menu bar, or visit our support page below."),
                            OnPage(QRect(193, 230, 394, 32)), System.Sized(12));
    mBigInfo[1]->show();

    // Without a server address the label is simply blank. Its text is also what lblHelpURL_MouseUp
    // later turns into the address to open.
    mHelpURL = DialogKit::Label(introduction, "lblHelpURL", SupportAddress(),
                                OnPage(QRect(193, 274, 394, 16)), System.Sized(12));
    QFont link = DialogKit::Font(System.Sized(12));
    link.setUnderline(true);
    mHelpURL->setFont(link);
    SetLinkColour(mHelpURL, QColor(0, 0, 255));
    mHelpURL->setCursor(Qt::PointingHandCursor);
    // A label with plain text has no signal for a press, so the window watches its events and
    // eventFilter passes them on.
    mHelpURL->installEventFilter(this);
    mHelpURL->show();

    mAppVersion = DialogKit::Label(introduction, "lblAppVersion", QStringLiteral("Version ^0"),
                                   OnPage(QRect(193, 144, 394, 13)), SmallSystem.Sized(10),
                                   {Qt::AlignHCenter, false, false});
    mAppVersion->installEventFilter(this);
    mAppVersion->show();

    // Bullets and step labels are children of the window, not of a page, so they stay in view
    // while the pages change.
    mBullets[1] = DialogKit::Canvas(this, "cvsReleaseNotes", QRect(23, 88, 11, 11));
    mStepLabels[1] = StepLabel(this, "lblReleaseNotes", "Release Notes", 85);

    // The viewer is a child of the window too, since it has to cover the stack while the stack is
    // hidden. It starts at y = 427, below the window's height of 418, and ChangePane brings it in
    // for step 1.
    mPage = new HTMLViewerVDL(this);
    mPage->setObjectName(QStringLiteral("htmlPage"));
    mPage->setGeometry(0, 427, 418, 331);

    // Tab order: the page area, the step list, then the buttons.
    QList<QWidget*> order{mPages, mPage};
    for (std::size_t i = 0; i < 4; ++i) order << mBullets[i] << mStepLabels[i];
    order << mBack << mForward;
    // Each call puts one widget right after its predecessor, so the pairs have to be linked from
    // front to back to form one chain.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The debug box sits higher on the page (49 against 112) but was made later, so the order of
    // creation would visit the two the wrong way round.
    setTabOrder(mDebugEnabled, mCheckAtStartup);
}

// --- Filling and the steps ---

void wndInitialSetup::ConfigureControls() {
    // The old value is restored at the end instead of false, so a call made while the guard is
    // already up doesn't lower it early. Without the guard, each setChecked that changes a box
    // would write the setting straight back.
    const bool saved = assigningValues;
    assigningValues = true;
    mApplicationName->setText(QStringLiteral("Merivane"));
    mAppVersion->setText(VersionText());
    mDebugEnabled->setChecked(CoreSettings::ShowDebugMenu.Get());
    mCheckAtStartup->setChecked(CoreSettings::CheckUpdatesAtStartup.Get());
    SetWindowFileVDL(QFileInfo(QCoreApplication::applicationDirPath()));
    // The unsaved-changes mark is left off: a title here shows it only as a
    // "*" in the title, and the title reads "Merivane Setup".
    setWindowTitle(QStringLiteral("Merivane Setup"));
    for (std::int32_t step = 0; step < 4; ++step) SetBullet(step, Bullet::NotYet);
    for (QLabel* label : mStepLabels) label->setEnabled(false);
    ResetUndo();
    // Comes last, as it overrides the neutral bullets and labels set above: step 0 becomes active
    // and its label is enabled.
    ChangePane(0);
    assigningValues = saved;
}

// The step indexes mBullets unchecked, so callers must pass 0 to 3, as both loops that call it do.
void wndInitialSetup::SetBullet(std::int32_t step, Bullet state) {
    // Each file is read when first drawn, the double-resolution one only on a screen that shows it.
    PictureVDL::Source pic, pic2x;
    switch (state) {
    case Bullet::Active:
        pic = Pictures::picSetupActive;
        pic2x = Pictures::picSetupActive2x;
        break;
    case Bullet::Finished:
        pic = Pictures::picSetupFinished;
        pic2x = Pictures::picSetupFinished2x;
        break;
    case Bullet::NotYet:
        pic = Pictures::picSetupFinishedNot;
        pic2x = Pictures::picSetupFinishedNot2x;
        break;
    }
    mBullets[std::size_t(step)]->SetBackdropVDL(PictureVDL::FromSources(pic, pic2x));
}

void wndInitialSetup::ChangePane(std::int32_t step) {
    if (step >= 0 && step <= 3) {
        // Either place puts the viewer wholly out of sight: step 0 parks it at (621, 418), beyond
        // the bottom right corner, and steps 2 and 3 at minus its own size, (-418, -331), beyond
        // the top left.
        const QPoint outside = step == 0 ? QPoint(width(), height()) : QPoint(-mPage->width(), -mPage->height());
        if (step == 1) {
            // The stack is hidden, not just covered, so its controls can't be reached with the
            // keyboard behind the notes. The notes are loaded afresh on each visit to this step.
            mPages->setVisible(false);
            mPage->move(mPages->pos());
            LoadReleaseNotes();
        } else {
            mPage->move(outside);
            // Step 1 has no page in the stack, so later steps are one ahead of their page: step 2
            // shows page 1 and step 3 page 2.
            mPages->setCurrentIndex(step == 0 ? 0 : step - 1);
            mPages->setVisible(true);
        }
        mBack->setVisible(step != 0);
        mForward->setText(step == 3 ? QStringLiteral("Done") : QStringLiteral("Continue"));
        // The button becomes the default on the last step alone; keyPressEvent checks this before
        // it lets a key press the button.
        mForward->setDefault(step == 3);
        for (std::int32_t i = 0; i < 4; ++i) {
            // For step 2, bullets 0 and 1 are finished, 2 is active and 3 is not yet reached,
            // while labels 0 to 2 are enabled.
            SetBullet(i, i < step ? Bullet::Finished : i == step ? Bullet::Active : Bullet::NotYet);
            mStepLabels[std::size_t(i)]->setEnabled(i <= step);
        }
    }
    currentIndex = step;
}

void wndInitialSetup::LoadReleaseNotes() {
    using namespace FolderItemExtension;
    const OptionalItem notes = GetLocalSupportFile(false, QStringLiteral("HTML"), QStringLiteral("releasenotes.html"));
    // Only a regular file of a sane size: a FIFO would hold the assistant
    // up, and a huge page takes an age to lay out.
    QString problem;
    // A missing file skips this check and leaves the problem text empty, so it isn't logged; the
    // test below still catches it.
    if (notes && notes->Exists()) {
        if (const int error = Framework::Files::CheckRegularFile(*notes, kMaxReleaseNotesBytes); error != 0) {
            problem = Framework::Files::ReadErrorText(error, kMaxReleaseNotesBytes);
            Framework::SystemLog::Write(QStringLiteral("The release notes %1 cannot be shown: %2.").arg(notes->Path(), problem));
        }
    }
    // Missing, unreadable, irregular and oversized files all end in the same substitute page, so
    // the user can go on to the next step regardless.
    if (!notes || !notes->Exists() || !notes->IsReadable() || !problem.isEmpty()) {
        mPage->LoadTemporaryPageVDL(QStringLiteral(
            "<html><head><title></title></head><body>Release notes are unavailable.</body></html>"));
        return;
    }
    mPage->LoadPage(*notes);
}

// --- The buttons ---

void wndInitialSetup::btnForward_Action() {
    switch (currentIndex) {
    case 0:
        ChangePane(1);
        break;
    case 1:
        ChangePane(2);
        break;
    case 2:
        // The sheet is asked for until the user has agreed. As HasAgreed is never cleared, going
        // back and forward again leads straight to step 3.
        if (!HasAgreed) {
            auto* sheet = new wndAgreementConfirm;
            sheet->Constructor();
            // Event_CancelClose finds this window's sheets by wParent, so it is set before the
            // sheet is shown.
            sheet->wParent = this;
            sheet->ShowModalWithin(this);
        }
        // The sheet's Disagree may have closed this window meanwhile.
        if (HasAgreed && !bClosedForSure) ChangePane(3);
        break;
    case 3:
        // Set before close, because Event_CancelClose reads it to skip the confirmation and record
        // the setup as completed.
        Finished = true;
        close();
        break;
    default:
        break;
    }
}

void wndInitialSetup::btnBack_Action() {
    // On step 0, or with a number outside the steps, the button does nothing.
    if (currentIndex >= 1 && currentIndex <= 3) ChangePane(currentIndex - 1);
}

void wndInitialSetup::chkSUCheckAtStartup_Action() {
    if (assigningValues) return;
    // Stored at once, so the choice stays even if setup is then cancelled.
    CoreSettings::CheckUpdatesAtStartup.Set(mCheckAtStartup->isChecked());
}

void wndInitialSetup::chkDebugEnabled_Action() {
    if (assigningValues) return;
    CoreSettings::ShowDebugMenu.Set(mDebugEnabled->isChecked());
}

// Colours the link just while it is held; the address is opened on release. eventFilter ignores
// the result and consumes the press itself.
bool wndInitialSetup::lblHelpURL_MouseDown() {
    SetLinkColour(mHelpURL, QColor(255, 0, 0));
    return true;
}

void wndInitialSetup::lblHelpURL_MouseUp() {
    // Only a web address is handed to the desktop.
    const QUrl address = GlobalMethods::WebAddress(mHelpURL->text());
    // The callback holds its own copy of the address, so it doesn't depend on this function's
    // local variable if it runs later.
    if (!address.isEmpty())
        GlobalMethods::ShowURLOrElse(
            address, [address] { Framework::SystemLog::Write(QStringLiteral("Could not open ") + address.toString()); });
    SetLinkColour(mHelpURL, QColor(0, 0, 255));
}

// The label's own text is the state: a click on the version shows the other message, and a click
// on that brings the version back. Any other text is left alone.
bool wndInitialSetup::lblAppVersion_MouseDown() {
    if (mAppVersion->text() == VersionText()) mAppVersion->setText(kEasterEgg);
    else if (mAppVersion->text() == kEasterEgg) mAppVersion->setText(VersionText());
    return false;
}

bool wndInitialSetup::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, since the cast to QMouseEvent is valid just for mouse events.
    const bool left = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
                      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (left && watched == mHelpURL) {
        if (event->type() == QEvent::MouseButtonPress) lblHelpURL_MouseDown();
        else lblHelpURL_MouseUp();
        // Handled presses and releases stop here and don't reach the label; other events go to the
        // base class.
        return true;
    }
    if (left && watched == mAppVersion && event->type() == QEvent::MouseButtonPress) {
        lblAppVersion_MouseDown();
        return true;
    }
    return WindowVDL::eventFilter(watched, event);
}

void wndInitialSetup::keyPressEvent(QKeyEvent* event) {
    // On steps 0 to 2 Continue isn't the default, so the first test fails and the key takes its
    // normal course.
    if (mForward->isDefault() && DialogKit::PressDefault(event, mForward)) return;
    WindowVDL::keyPressEvent(event);
}

// --- Closing ---

bool wndInitialSetup::Event_CancelClose() {
    // A second close request while the confirmation is showing is refused, so there are never two
    // boxes for one window.
    if (wMsg) return true;
    // Walks backwards, because closing a sheet can shorten the window list; the lower indexes
    // still to be visited then stay valid.
    for (std::int32_t i = WindowVDL::WindowCount() - 1; i >= 0; --i) {
        auto* sheet = qobject_cast<wndAgreementConfirm*>(WindowVDL::Window(i));
        if (sheet && sheet->wParent == this) sheet->close();
    }
    if (Finished) {
        CoreSettings::CompletedInitialSetup.Set(true);
        return false;
    }
    // Ending on a signal, nobody is there to answer: setup resumes next time.
    if (Framework::Application::TerminationRequested()) {
        CoreSettings::CompletedInitialSetup.Set(false);
        return false;
    }
    auto* box = new QMessageBox(this);
    wMsg = box;
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::Critical);
    box->setText(QStringLiteral("If you cancel setup this software will exit."));
    box->setInformativeText(QStringLiteral("Setup will resume next time this software is launched."));
    QPushButton* quit = box->addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    QPushButton* resume = box->addButton(QStringLiteral("Resume Setup"), QMessageBox::AcceptRole);
    box->setDefaultButton(resume);
    // Escape, or closing the box by its title bar, counts as Quit, while Return resumes the setup.
    box->setEscapeButton(quit);
    box->exec();
    // Read before the box is given up for deletion. exec runs a nested event loop, so the answer
    // is known only once it returns.
    const bool quitting = box->clickedButton() == quit;
    box->deleteLater();
    // deleteLater leaves the box alive until control is back in the event loop, so the pointer
    // must be cleared by hand; otherwise a close request in that time would be refused at the top.
    wMsg = nullptr;
    if (!quitting) return true;
    CoreSettings::CompletedInitialSetup.Set(false);
    return false;
}

// --- Painting ---

void wndInitialSetup::RaisePaint(QPainter* g) {
    const int w = width(), h = height();
    // Paired with the restore below, so the base class gets the painter without this method's pen
    // and brush.
    g->save();
    g->fillRect(QRect(0, 0, w - 1, h - 1), QColor(232, 232, 232));
    const QRect pages = mPages->geometry();
    // Five points less than the stack, 336 - 5 = 331, the height of the agreement text and of the
    // notes viewer.
    g->fillRect(QRect(pages.left(), pages.top(), pages.width(), pages.height() - 5), QColor(245, 245, 245));
    // The large icon, faded, reaching past the left edge; nothing when its
    // pictures are missing.
    if (!mFadedIcon)
        mFadedIcon =
            PictureVDL::FromSources(GlobalImages::MakeDisabledSourceVDL(Pictures::picAppIcon_384x384, true),
                                    GlobalImages::MakeDisabledSourceVDL(Pictures::picAppIcon_384x3842x, true));
    // Centred by height: (418 - 384) / 2 = 17. Across, it runs from -114 to 270 and so passes
    // under the page area, which begins at 181; being drawn after both fills, it shows there too.
    GlobalImages::DrawPictureVDL(g, mFadedIcon.get(), -114, static_cast<std::int32_t>((h - 384) / 2.0),
                                 static_cast<std::int32_t>(UniversalExtension::BackingScaleFactorVDL(this)));
    // The frame lies just outside the 418 by 331 content. The rectangle passed is 419 by 332 at
    // (180, 36), which the pen strokes as 420 by 333, one point beyond the content on each side.
    g->setPen(palette().color(QPalette::Dark));
    g->setBrush(Qt::NoBrush);
    // A pen of one pixel strokes one pixel past the rectangle's size.
    g->drawRect(QRect(pages.left() - 1, pages.top() - 1, pages.width() + 2 - 1, pages.height() - 3 - 1));
    g->restore();
    WindowVDL::RaisePaint(g);
}
