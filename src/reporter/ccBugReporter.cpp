/*
 * Runs the pane that collects a bug or crash report and posts it to the program's server. Three
 * stacked pages hold the form, a waiting page and a thank-you page. Submit checks the form, shows
 * the waiting page and starts the profile thread; a timer polls that thread, and once it has ended
 * the whole report is put up for review and posted if agreed to. The server's answer leads to the
 * thank-you page, or back to the form with a message. The window can close between these steps, so
 * they share mThread and mClosed to notice it.
 */
#include "ccBugReporter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/system/SystemInformation.h"
#include "platform/text/UniversalExtension.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "support/PictureVDL.h"
#include "support/Pictures.h"
#include "ui/windows/DialogKit.h"

namespace {

void Tell(const QString& headline, const QString& explanation) {
    GlobalMethods::MsgBoxVDL(headline + QStringLiteral("\n\n") + explanation, false, true);
}

// Asks the player in a modal window, showing the whole report.
bool AskToSend(QWidget* pane, const QString& report) {
    QDialog dialog(pane ? pane->window() : nullptr);
    dialog.setObjectName(QStringLiteral("dlgReviewReport"));
    dialog.setWindowTitle(QStringLiteral("Review Report"));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(QStringLiteral("This is everything the report will send. Send it now?"), &dialog);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("txtReport"));
    text->setReadOnly(true);
    // Set as plain text, so markup typed into the form or present in a log is shown literally, as
    // it will be sent.
    text->setPlainText(report);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* send = new QPushButton(QStringLiteral("Send Report"), &dialog);
    send->setObjectName(QStringLiteral("btnSend"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(send, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(560, 460);
    // exec() runs its own event loop, so timers and window closes are still handled while the
    // player reads. Leaving the dialog by any way other than Send Report, such as Escape, counts
    // as no.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

ccBugReporter::ccBugReporter(QWidget* parent) : ContainerVDL(parent) {
    Layout();
    CreateControls();
}

ccBugReporter::~ccBugReporter() {
    // A pane dropped without its window's close still lets its thread go.
    if (mThread) mThread->Kill();
}

void ccBugReporter::Layout() {
    setObjectName(QStringLiteral("ccBugReporter"));
    setGeometry(0, 0, 523, 499);
    setFocusPolicy(Qt::NoFocus);
}

void ccBugReporter::_CreateControls0() {
    mPanMain = new QStackedWidget(this);
    mPanMain->setObjectName(QStringLiteral("panMain"));
    mPanMain->setGeometry(0, 0, 523, 499);
    QWidget* pages[3];
    for (QWidget*& page : pages) {
        page = new QWidget(mPanMain);
        // The order of adding fixes the indexes used with setCurrentIndex: 0 is the form, 1 the
        // waiting page, 2 the thank-you page. The first page added becomes the current one, so the
        // pane starts on the form.
        mPanMain->addWidget(page);
    }

    using DialogKit::SmallSystem;
    using DialogKit::System;
    constexpr DialogKit::LabelLook kWrapped{Qt::AlignLeft, true};
    constexpr DialogKit::LabelLook kOneLine{Qt::AlignLeft, false};
    constexpr DialogKit::LabelLook kCentred{Qt::AlignHCenter, false};
    auto field = [&](const char* name, QRect place) {
        return DialogKit::Field(pages[0], name, QString(), place, System);
    };
    auto box = [&](const char* name, const QString& text, QRect place, bool on) {
        QCheckBox* c = DialogKit::Check(pages[0], name, text, place, System);
        c->setChecked(on);
        return c;
    };

    mBigBoldInfo =
        DialogKit::Label(pages[0], "lblBigBoldInfo", QStringLiteral("Please let us know what went wrong!"),
                         QRect(96, 14, 407, 17), System.Bold(), kWrapped);
    mShortHelp =
        DialogKit::Label(pages[0], "lblShortHelp",
                         QStringLiteral("Filling out this form as completely and accurately as possible will "
                                        "help ensure the issue is corrected as soon as possible."),
                         QRect(96, 39, 407, 28), SmallSystem, kWrapped);
    mAppIcon = DialogKit::Canvas(pages[0], "cvsAppIcon", QRect(20, 14, 64, 64));
    mLabel2 = DialogKit::Label(pages[0], "Label2", QStringLiteral("Name"), QRect(96, 90, 286, 14),
                               SmallSystem.Bold(), kOneLine);
    mName = field("txtName", QRect(96, 108, 407, 22));
    mLabel3 = DialogKit::Label(pages[0], "Label3", QStringLiteral("E-Mail Address"), QRect(96, 136, 286, 14),
                               SmallSystem.Bold(), kOneLine);
    mEMail = field("txtEMail", QRect(96, 154, 407, 22));
    mLabel4 = DialogKit::Label(
        pages[0], "Label4",
        QStringLiteral("Describe the bug, how to reproduce it, and any suggestions for a fix."),
        QRect(96, 228, 407, 14), SmallSystem.Bold(), kOneLine);
    mReproducing = DialogKit::Area(pages[0], "txtReproducing", QString(), QRect(96, 246, 407, 137), System);
    // Text pasted from elsewhere loses its formatting, and further down Tab is made to move the
    // focus on instead of being typed into the description.
    mReproducing->setAcceptRichText(false);
    mReproducing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mReproducing->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mReproducing->setTabChangesFocus(true);
    // Where the desktop's font needs more than the line the caption has, it
    // runs onto a second one and the description area gives up that room.
    if (DialogKit::NeededSize(mLabel4).width() > mLabel4->width()) {
        mLabel4->setWordWrap(true);
        const int lower = DialogKit::DeepenToText(mLabel4);
        // Top and height change by the same amount, so the lower edge stays at 383, clear of the
        // check box at 395. With a caption 14 deeper, the area starts at 260 and is 123 high.
        mReproducing->setGeometry(96, 246 + lower, 407, 137 - lower);
    }
    mLabel5 = DialogKit::Label(pages[0], "Label5", QStringLiteral("Summary (or name of broken feature)"),
                               QRect(96, 182, 341, 14), SmallSystem.Bold(), kOneLine);
    mNameOfFeature = field("txtNameOfFeature", QRect(96, 200, 341, 22));
    // Shares a row with the summary: that ends at 96 + 341 = 437, a gap of 12 follows, and 449 +
    // 54 = 503 meets the right edge of the full-width fields (96 + 407).
    mID = DialogKit::Label(pages[0], "lblID", QStringLiteral("ID"), QRect(449, 182, 54, 14),
                           SmallSystem.Bold(), kOneLine);
    mFeatureID = field("txtFeatureID", QRect(449, 200, 54, 22));
    mLabel6 = DialogKit::Label(pages[0], "Label6", QStringLiteral("Optional"), QRect(380, 90, 123, 14),
                               SmallSystem, {Qt::AlignRight, false});
    mLabel6->setEnabled(false);
    mLabel7 = DialogKit::Label(pages[0], "Label7", QStringLiteral("Optional"), QRect(380, 136, 123, 14),
                               SmallSystem, {Qt::AlignRight, false});
    mLabel7->setEnabled(false);
    mSubmit = DialogKit::Button(pages[0], "btnSubmitReport", QStringLiteral("Submit Report"),
                                QRect(380, 459, 123, 20));
    mAlreadySubmitted = box("chkAlreadySubmitted", QStringLiteral("I have already submitted another report for this bug"),
                            QRect(96, 395, 407, 18), false);
    mBusy = new QProgressBar(pages[1]);
    mBusy->setObjectName(QStringLiteral("arwBusy"));
    // An empty range makes the bar show endless activity instead of a percentage, as the length of
    // the wait is unknown.
    mBusy->setRange(0, 0);
    mBusy->setTextVisible(false);
    mBusy->setGeometry(245, 210, 32, 32);
    mLabel8 = DialogKit::Label(pages[1], "Label8", QStringLiteral("Submitting report..."),
                               QRect(20, 254, 483, 34), System.Sized(24).Bold(), kCentred);
    mLabel9 = DialogKit::Label(pages[2], "Label9", QStringLiteral("Report submitted. Thank you!"),
                               QRect(20, 254, 483, 34), System.Sized(24).Bold(), kCentred);
    mSmile = DialogKit::Canvas(pages[2], "cvsSmile", QRect(197, 114, 128, 128));
    mIncludeProfile = box("chkIncludeProfile", QStringLiteral("Include system profiler report"),
                          QRect(96, 421, 407, 18), true);
    mCloseQuitLeft =
        DialogKit::Button(pages[0], "btnCloseQuitLeft", QStringLiteral("Close"), QRect(96, 459, 80, 20));
    mCloseDone = DialogKit::Button(pages[2], "btnCloseDone", QStringLiteral("Done"), QRect(221, 300, 80, 20));
    mSave = DialogKit::Button(pages[0], "btnSaveReport", QStringLiteral("Save Report..."),
                              QRect(250, 459, 118, 20));
    // Hidden until ConfigureControls finds FromCrash set, as what it saves is the crash log.
    mSave->setVisible(false);

    mSocket = new HTTPSocketVDL(this);
    mSocket->setObjectName(QStringLiteral("sktReport"));
    mTimer = new QTimer(this);
    mTimer->setObjectName(QStringLiteral("tmrThreadCheckFinished"));
    mTimer->setInterval(25);
    mTimer->setTimerType(Qt::PreciseTimer);

    // The description comes before the summary, and Submit before the boxes.
    QWidget* order[] = {mName, mEMail, mReproducing, mNameOfFeature, mFeatureID, mSubmit,
                        mAlreadySubmitted, mIncludeProfile, mCloseQuitLeft, mSave};
    // Each call puts one control directly after its predecessor, so going through the array from
    // the front links all ten into one chain. The order of creation above differs from it and does
    // not matter.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(mAppIcon, &CanvasVDL::Open, this, [this] { cvsAppIcon_Open(); });
    connect(mSmile, &CanvasVDL::Open, this, [this] { cvsSmile_Open(); });
    connect(mSubmit, &QPushButton::clicked, this, [this] { btnSubmitReport_Action(); });
    connect(mCloseQuitLeft, &QPushButton::clicked, this, [this] { btnCloseQuitLeft_Action(); });
    connect(mCloseDone, &QPushButton::clicked, this, [this] { btnCloseDone_Action(); });
    connect(mSave, &QPushButton::clicked, this, [this] { btnSaveReport_Action(); });
    connect(mSocket, &HTTPSocketVDL::PageReceived, this,
            [this](const QString& url, int status, const InternetHeaders& headers, const QByteArray& content) {
                sktReport_PageReceived(url, status, headers, content);
            });
    connect(mSocket, &HTTPSocketVDL::Error, this, [this](std::int32_t code) { sktReport_Error(code); });
    connect(mTimer, &QTimer::timeout, this, [this] { tmrThreadCheckFinished_Action(); });
}

void ccBugReporter::cvsAppIcon_Open() {
    mAppIcon->SetBackdropVDL(std::make_shared<PictureVDL>(Pictures::picReportABug(), Pictures::picReportABug2x()));
}

void ccBugReporter::cvsSmile_Open() {
    mSmile->SetBackdropVDL(std::make_shared<PictureVDL>(Pictures::picSmile128(), Pictures::picSmile1282x()));
}

// Fills in what depends on how the pane was opened. FromCrash must be set before this runs, since
// the crash wording and the Save button are applied only here.
void ccBugReporter::ConfigureControls() {
    // value() answers an empty text for an index past the end, so a short list leaves the fields
    // blank.
    const QStringList card = GlobalMethods::GetUserInfo();
    mName->setText(card.value(0));
    mEMail->setText(card.value(1));
    FitHeadline();
    // Told once the form is on the screen, before anything is typed into it.
    if (ReportAddress().isEmpty()) {
        // The zero delay puts the message off until control is back in the event loop. With this
        // as context the call is dropped if the pane is destroyed first; mClosed covers a pane
        // that is closed but still exists.
        QTimer::singleShot(0, this, [this] {
            if (!mClosed) TellItCannotBeSent();
        });
    }
    if (!FromCrash) return;
    mBigBoldInfo->setText(QStringLiteral("This program has become unstable and must be closed."));
    mCloseQuitLeft->setVisible(true);
    mCloseQuitLeft->setText(QStringLiteral("Quit Now"));
    // Only the width grows: the button now ends at 96 + 95 = 191, still short of Save Report... at
    // 250.
    mCloseQuitLeft->resize(95, mCloseQuitLeft->height());
    window()->setWindowTitle(QStringLiteral("Merivane has crashed!"));
    mCloseDone->setText(QStringLiteral("Quit"));
    mSave->setVisible(true);
    // Fitted again because the crash headline replaces the text measured above and may need a
    // different number of lines.
    FitHeadline();
}

// The headline and the help under it take the lines their texts need (the
// openers and the crash wording change them); the help stays 8 points below
// the headline.
void ccBugReporter::FitHeadline() {
    // Both labels go back to their base heights before they are deepened, so repeated calls do not
    // add up and a shorter text gets its smaller height back.
    mBigBoldInfo->setGeometry(96, 14, 407, 17);
    DialogKit::DeepenToText(mBigBoldInfo);
    // QRect's bottom() is the last row inside, hence the + 1. A headline that stays 17 high has
    // its bottom at 30, which puts the help at 30 + 1 + 8 = 39, the place it was created at.
    mShortHelp->setGeometry(96, mBigBoldInfo->geometry().bottom() + 1 + 8, 407, 28);
    DialogKit::DeepenToText(mShortHelp);
}

// The advice differs because Save Report... is visible only after a crash; otherwise copying from
// the open form is what remains.
void ccBugReporter::TellItCannotBeSent() {
    Tell(QStringLiteral("This report cannot be sent as this copy of Merivane has no web server set."),
         FromCrash ? QStringLiteral("Please use Save Report... to keep the report, and send it to us through our web "
                                    "site.")
                   : QStringLiteral("The form keeps what you write while it stays open, for you to copy. Please tell "
                                    "us about the problem through our web site."));
}

// Checks run from the missing server to the duplicate box, and the first that fails gives its
// message and leaves the form in place. After a crash the e-mail address and description may be
// blank; the server and duplicate checks still apply.
void ccBugReporter::btnSubmitReport_Action() {
    // A copy built without a server sends nothing anywhere, whatever the
    // form holds.
    if (ReportAddress().isEmpty()) {
        TellItCannotBeSent();
        return;
    }
    // Trimmed first, so an entry of spaces alone counts as missing.
    if (!FromCrash && mEMail->text().trimmed().isEmpty()) {
        Tell(QStringLiteral("Sorry, we cannot submit this report as you have not specified an e-mail address, and we "
                            "need it to process this request."),
             QStringLiteral("If we cannot reproduce this issue from the details in the report, we may need to contact "
                            "you for more information. Additionally, without specifying an e-mail address, we would "
                            "not be able to contact you when this bug has been resolved."));
        return;
    }
    if (!FromCrash && mReproducing->Text().trimmed().isEmpty()) {
        Tell(QStringLiteral("Sorry, we cannot submit this report as you have not specified any details about this "
                            "issue."),
             QStringLiteral("Often reports are not enough just by themselves. We need a detailed explaination of what "
                            "you were doing when this issue occured. Every click and key press are important."));
        return;
    }
    if (mAlreadySubmitted->isChecked()) {
        Tell(QStringLiteral("Please only submit the same bug report once."),
             QStringLiteral("Thank you for your interest in improving our products; however, unfortunately, "
                            "additional identical bug reports cannot help us resolve the bug. If you have information "
                            "you would like to add to your other bug report, please visit the applicable support "
                            "ticket and append a reply."));
        return;
    }
    // With the waiting page in front the player can neither press Submit again nor edit the
    // fields, which are read only after the thread has ended.
    mPanMain->setCurrentIndex(1);
    const bool include = mIncludeProfile->isChecked();
    // mThread is kept after a run because ReportForm reads the profile from it, so a second try
    // after a refused review or a failed post still finds the earlier thread here.
    if (mThread) mThread->Kill();
    // The facts only the main thread may read are captured now, before the thread starts. Without
    // the profile the thread gets an empty set but runs all the same, so both cases continue
    // through the timer.
    mThread = std::make_shared<ThreadSystemReport>(include ? BugReporter::CaptureMainThreadFacts()
                                                           : BugReporter::MainThreadFacts{});
    // Must be set before Run(), as the thread decides by it whether to gather anything.
    mThread->ObtainProfile = include;
    mThread->Run();
    mTimer->start();
}

// Carries the report from the thread back to the main thread. A sleeping thread is waiting for its
// request to be served, so without these ticks it would not get past its first step; in other
// running states the next tick looks again.
void ccBugReporter::tmrThreadCheckFinished_Action() {
    // Event_Close drops the thread, so a tick that finds none has nothing left to follow.
    if (!mThread) {
        mTimer->stop();
        return;
    }
    switch (mThread->State()) {
    case ThreadVDL::Sleeping:
        // Page 1 is on the screen before the thread goes on.
        mThread->ServeGUIUpdateVDL([this] { repaint(); });
        break;
    case ThreadVDL::NotRunning:
        // Stopped before PostReport because the review dialog runs an event loop: a live timer
        // would find the thread still NotRunning every 25 ms and open another review each time.
        mTimer->stop();
        PostReport();
        break;
    default:
        break;
    }
}

// The form is read once, and that same list is both reviewed and sent, so what the player approved
// is what is posted.
void ccBugReporter::PostReport() {
    const QList<QPair<QString, QString>> form = ReportForm();
    // Becomes null if the pane is deleted during the review. It has to be tested before mClosed,
    // which is a member of the pane and could not be read then.
    QPointer<ccBugReporter> self(this);
    // A set mReviewer takes the place of the dialog and its answer is used in the same way.
    const bool send = mReviewer ? mReviewer(this, ReviewText(form)) : AskToSend(this, ReviewText(form));
    // The window may have closed while the player read the report.
    if (!self || mClosed) return;
    const QString address = ReportAddress();
    if (!send || address.isEmpty()) {
        // Back to the form with its entries untouched, so the player can change something and
        // submit again.
        mPanMain->setCurrentIndex(0);
        return;
    }
    mSocket->SetFormData(form);
    mSocket->Post(address);
}

// Builds the fields in the order the review shows them. Without a thread, or when the profile was
// not asked for, the profile field is still present but has no text.
QList<QPair<QString, QString>> ccBugReporter::ReportForm() const {
    // Can be empty only for a crash report, as Submit insists on a description otherwise; the list
    // below then puts a fixed sentence in its place.
    const QString message = mReproducing->Text();
    return {
        {QStringLiteral("systemprofile"), mThread ? mThread->SystemProfileResult.load() : QString()},
        {QStringLiteral("appname"), QStringLiteral("Merivane")},
        {QStringLiteral("appversion"), QCoreApplication::applicationVersion()},
        {QStringLiteral("sysversion"), Framework::SystemInformation::OSName() + u' ' +
                                           Framework::SystemInformation::OSVersionString()},
        {QStringLiteral("name"), mName->text()},
        {QStringLiteral("email"), mEMail->text()},
        {QStringLiteral("reporttype"), QStringLiteral("bugreport")},
        // Its back-trace names the files of the program and its libraries.
        {QStringLiteral("crashlog"), BugReporter::WithoutHomeIn(TheCrashLog, BugReporter::HomeFolders())},
        {QStringLiteral("featurebroken"), mNameOfFeature->text()},
        {QStringLiteral("featurebrokenid"), mFeatureID->text()},
        {QStringLiteral("message"), message.isEmpty() ? QStringLiteral("No information from the user provided.") : message},
    };
}

// Fields with no value keep their heading, so the player sees that they are sent empty. A name
// "Ada" and no e-mail give "name:", "Ada", a blank line, then "email:" with nothing under it.
QString ccBugReporter::ReviewText(const QList<QPair<QString, QString>>& form) {
    QStringList blocks;
    for (const auto& [key, value] : form) blocks << key + QStringLiteral(":\n") + value;
    return blocks.join(QStringLiteral("\n\n"));
}

// Needs a 2xx status, a word of success and no denial of it, since a server can answer 200 with a
// page that reports a failure. "Submitted successfully" with 200 passes; the same text with 500
// does not.
bool ccBugReporter::IsAccepted(int httpStatus, const QString& answer) {
    // The word boundaries keep out "unsuccessful" and "successor".
    static const QRegularExpression said(QStringLiteral("\\bsuccess(es|ful|fully)?\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Catches what the first pattern lets through: in "un-successful" the hyphen is a word
    // boundary, and "not successful" contains the whole word.
    static const QRegularExpression denied(QStringLiteral("\\bun-?success|\\b(not|no|never|without)\\s+success"),
                                           QRegularExpression::CaseInsensitiveOption);
    return httpStatus >= 200 && httpStatus < 300 && said.match(answer).hasMatch() && !denied.match(answer).hasMatch();
}

// Prepares the server's text for a message box. Control and invisible format characters are
// dropped except newline and tab, so "\r\n" becomes "\n".
QString ccBugReporter::ShownAnswer(const QString& answer) {
    QString shown;
    for (const QChar c : answer) {
        if (c == u'\n' || c == u'\t' || !(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format))
            shown += c;
    }
    // Measured after the filtering, so dropped characters do not count towards the limit; the dots
    // come on top of it.
    if (shown.size() > kMaxAnswerShown) shown = shown.left(kMaxAnswerShown) + QStringLiteral("...");
    return shown;
}

QString ccBugReporter::ReportAddress() {
    const QString server = GlobalMethods::ServerAddress();
    // Callers take an empty address to mean that nothing can be sent, so the path must not be
    // appended to an empty server.
    if (server.isEmpty()) return QString();
    return server + QStringLiteral("/support/autocrashreporter.php?method=post");
}

// Any reply that is not accepted, including one with an error status, ends in Fail with the
// server's own words as explanation.
void ccBugReporter::sktReport_PageReceived(const QString&, int httpStatus, const InternetHeaders&,
                                           const QByteArray& content) {
    const Framework::TaggedText utf8 = UniversalExtension::EnsureUTF8EncodingVDL(Framework::TaggedText{content, {}});
    const QString answer = QString::fromUtf8(utf8.bytes);
    if (IsAccepted(httpStatus, answer)) {
        mPanMain->setCurrentIndex(2);
        return;
    }
    Fail(ShownAnswer(answer));
}

void ccBugReporter::sktReport_Error(std::int32_t code) {
    Fail(QStringLiteral("Error Code: ") + QString::number(code));
}

// The form returns before the message appears, and its fields are not cleared, so the report can
// be submitted again.
void ccBugReporter::Fail(const QString& explanation) {
    mPanMain->setCurrentIndex(0);
    Tell(QStringLiteral("Report failed to be submitted!"), explanation);
}

// Writes the crash log alone; the form's fields and the system profile are not part of the file.
// With no file chosen nothing is written.
void ccBugReporter::btnSaveReport_Action() {
    const QString name =
        QStringLiteral("Crash Log for Merivane (") + QCoreApplication::applicationVersion() + QStringLiteral(").txt");
    const FolderItemExtension::OptionalItem file =
        FolderItemExtension::GetSaveFileVDL(QString(), QString(), name, std::nullopt);
    if (!file) return;
    FolderItemExtension::SaveInfoToFileVDL(file, Framework::TaggedText::FromString(TheCrashLog), true);
}

void ccBugReporter::btnCloseQuitLeft_Action() { CloseWindow(); }

void ccBugReporter::btnCloseDone_Action() { CloseWindow(); }

void ccBugReporter::CloseWindow() {
    // Set before close(), which delivers the close event before it returns, so code run by that
    // event already sees the flag.
    mClosingFromPane = true;
    window()->close();
}

// Ends whatever is still under way. mClosed comes first, as the delayed message and PostReport
// check it; a review open at this moment therefore sends nothing, whatever its answer. The timer
// stops before the thread is released, and the later readers of mThread accept that it is gone.
void ccBugReporter::Event_Close() {
    mClosed = true;
    mTimer->stop();
    if (mThread) {
        mThread->Kill();
        mThread.reset();
    }
    mSocket->CloseVDL();
}
