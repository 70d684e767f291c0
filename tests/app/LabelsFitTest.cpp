// Every window and dialog of the program, opened as the program opens it,
// with every label's text measured in the label's own font against the
// room the label has: one line as it stands, or word-wrapped at the
// label's width where the label wraps. ctest runs this at scale 1 and
// again at scale 2 (QT_SCALE_FACTOR), where the desktop's fonts are laid
// out at another resolution.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "PreferencesWindowFixture.h"
#include "app/wndInitialSetup.h"
#include "app/wndSuggestUpgrade.h"
#include "game/wndEnterScore.h"
#include "game/wndHighScores.h"
#include "online/wndUpdateAvailable.h"
#include "online/wndWebNotice.h"
#include "reporter/BugReporter.h"
#include "reporter/CrashRecords.h"
#include "reporter/wndBugReporter.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "ui/windows/wndAbout.h"
#include "ui/windows/wndAgreementConfirm.h"
#include "ui/windows/wndMsgBox.h"

namespace {

// The labels whose text needs more room than they have, one line each:
// which label, its text, the room it needs and the room it has.
using Misfits = QStringList;

std::string Listed(const Misfits& misfits) { return misfits.join(u'\n').toStdString(); }

// The room the text needs in the label's font: its lines as they stand, or
// broken at word boundaries to the label's width where it wraps.
QSize Needed(const QLabel* label, int width) {
    const QFontMetrics metrics(label->font());
    int flags = Qt::TextExpandTabs;
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
    const int across = label->wordWrap() ? width : 1 << 20;
    return metrics.boundingRect(QRect(0, 0, across, 1 << 20), flags, label->text()).size();
}

// The labels of the window (on every page, shown or not) whose text does not
// fit. Labels hidden of themselves, and empty ones, show nothing.
Misfits MisfitsIn(const QWidget* window) {
    Misfits misfits;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isHidden() || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
        const int margin = label->margin();
        const QSize room = label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
        const QSize needed = Needed(label, room.width());
        if (needed.width() > room.width() || needed.height() > room.height()) {
            QString name = label->objectName();
            if (const QVariant index = label->property("Index"); index.isValid()) name += QStringLiteral("(%1)").arg(index.toInt());
            misfits << QStringLiteral("%1.%2 \"%3\" needs %4x%5, has %6x%7")
                           .arg(QLatin1String(window->metaObject()->className()), name, label->text())
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(room.width())
                           .arg(room.height());
        }
    }
    return misfits;
}

// Messages are shown as real message boxes, never modally, so every one
// can be measured while the test goes on.
class ShownWindows : public AppWindowCommands {
public:
    void ShowMessage(const QString& headline, const QString& explanation, bool) override {
        ShowMsgBoxVDL(headline, explanation, false);
    }
};

// The program's windows as the preferences window's tests have them, with
// messages shown for real.
class LabelsFit : public PreferencesWindow {
protected:
    void SetUp() override {
        PreferencesWindow::SetUp();
        GlobalMethods::SetWindowCommands(std::make_unique<ShownWindows>());
    }

    static void Settle() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Every label of every open window of the program.
    static Misfits AllMisfits() {
        Settle();
        Misfits all;
        for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
            if (const WindowVDL* w = WindowVDL::Window(i)) all += MisfitsIn(w);
        return all;
    }

    // Measures the modal window that action shows, while it is up, then
    // closes it so the action returns.
    template <class W> static Misfits WhileModal(const std::function<void()>& action) {
        Misfits found;
        bool measured = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* w = qobject_cast<W*>(widget);
                if (!w || !w->isVisible() || measured) continue;
                measured = true;
                found = MisfitsIn(w);
                w->bClosedForSure = true;
                w->close();
            }
        });
        poll.start();
        action();
        poll.stop();
        EXPECT_TRUE(measured) << W::staticMetaObject.className() << " never showed";
        return found;
    }
};

TEST_F(LabelsFit, TheAboutWindowAndTheMessages) {
    ShowAboutWindowVDL();
    GlobalMethods::MsgBoxVDL(CoreEngine::NotOnBoardMessage(123456789, 7), false, false);
    GlobalMethods::MsgBoxVDL(QStringLiteral("Failed to locate the release notes for this product.\n\nPlease "
                                            "redownload and install this application. If the problem persists, "
                                            "please contact Vandrel Software."),
                             false, false);
    EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
}

TEST_F(LabelsFit, ThePreferencesWindowOnEveryPage) {
    CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true);
    GlobalMethods::ShowPreferencesWindow(false);
    wndPreferences* preferences = wndPreferences::Find();
    ASSERT_NE(preferences, nullptr);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        preferences->ChangeTitle(page, false, true);
        EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
    }
}

TEST_F(LabelsFit, TheSetupAssistantOnEveryStepAndItsAgreementSheetAndTheSystemWarning) {
    auto* assistant = new wndInitialSetup;
    assistant->Constructor();
    assistant->ConfigureControls();
    assistant->Show();
    for (std::int32_t step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        assistant->ChangePane(step);
        EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
    }
    auto* sheet = new wndAgreementConfirm;
    sheet->Constructor();
    sheet->wParent = assistant;
    sheet->Show();
    auto* warning = new wndSuggestUpgrade;
    warning->Constructor();
    warning->Show();
    EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
}

TEST_F(LabelsFit, TheGamesDialogs) {
    auto* entry = new wndEnterScore;
    entry->Constructor();
    entry->Show();
    CoreEngine::ShowHighScores();
    EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
}

TEST_F(LabelsFit, TheUpdateAndWebNoticeWindows) {
    VandrelUpdates::UpdateFound found;
    found.version = QStringLiteral("10.20.30");
    found.downloadURL = QStringLiteral("https://downloads.example.org/merivane-10.20.30.tar.gz");
    found.releaseNotesPage = VandrelUpdates::ReleaseNotesPage(QStringLiteral("<p>Faster frogs.</p>"));
    wndUpdateAvailable::OpenFor(found);
    wndWebNotice::OpenFor(12, QStringLiteral("<p>News.</p>"));
    EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
}

TEST_F(LabelsFit, TheReportFormsWithAndWithoutAServer) {
    for (const QString& server : {QStringLiteral("http://127.0.0.1:9"), QString()}) {
        SCOPED_TRACE(server.toStdString());
        GlobalMethods::SetServerAddress(server);
        BugReporter::ShowInteractiveBugReporter(true, 0, QString());
        BugReporter::ShowInteractiveBugReporter(false, 42, QStringLiteral("Music"));
        EXPECT_TRUE(AllMisfits().isEmpty()) << Listed(AllMisfits());
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
    }
    GlobalMethods::SetServerAddress(QStringLiteral("http://127.0.0.1:9"));
    // The offer of the last run's crash record, in its own wording.
    QTemporaryDir records;
    ASSERT_TRUE(records.isValid());
    BugReporter::SetCrashLogFolder(records.path());
    BugReporter::SetConnectionTest([] { return true; });
    QFile record(records.path() + QStringLiteral("/Merivane.crash"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("------> RS Stack: Begin <------\n");
    record.close();
    const Misfits offer = WhileModal<wndBugReporter>([] { BugReporter::CrashLogCheck(); });
    EXPECT_TRUE(offer.isEmpty()) << "the last run's crash: " << Listed(offer);
    const Misfits crash =
        WhileModal<wndBugReporter>([] { BugReporter::HandleCrash(QStringLiteral("C++ exception"), nullptr); });
    EXPECT_TRUE(crash.isEmpty()) << "the crash report: " << Listed(crash);
}

} // namespace
