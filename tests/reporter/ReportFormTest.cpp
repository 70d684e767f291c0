// The report form: its layout at creation, its checks, and what Submit
// sends to a real HTTP server on 127.0.0.1, with the server's answers,
// stalls and refusals; Save and Close.
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include "ReporterFixture.h"
#include "net_test/LoopbackHttpServer.h"
#include "support/OnlineCheckers.h"

namespace {

// Answers are registered under this path alone, while the form's request line adds "?method=post"
// to it.
const QString kReportPath = QStringLiteral("/support/autocrashreporter.php");

// Undoes form encoding into a list, not a map, so the order of the pairs and any repeated key can
// still be checked. The body is split at '&' before anything is decoded, so an encoded ampersand
// stays inside its value: "a=b%26c+d" gives the pair ("a", "b&c d").
QList<QPair<QString, QString>> DecodeForm(const QByteArray& body) {
    QList<QPair<QString, QString>> form;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // Plus signs become blanks before the percent codes are read; the other way round, a real
        // plus sent as %2B would turn into a blank too.
        auto decode = [](QByteArray part) { return QUrl::fromPercentEncoding(part.replace('+', ' ')); };
        form.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return form;
}

// Answers the first value under the key. An absent key gives "<missing>" and not an empty string,
// so a test that expects an empty value also proves that the key was sent.
QString Value(const QList<QPair<QString, QString>>& form, const QString& key) {
    for (const auto& [k, v] : form)
        if (k == key) return v;
    return QStringLiteral("<missing>");
}

// Puts a real HTTP server behind the address the form posts to, and opens windows whose review
// question is answered by the test. A test that opens several windows shares one server, one
// message list and one review list among them, so it closes each window before it opens the next.
class ReportForm : public ReporterFixture {
protected:
    void SetUp() override {
        ReporterFixture::SetUp();
        mServer = std::make_unique<LoopbackHttpServer>();
        // Stops here if there is no listener, since the address on the next line would lead
        // nowhere.
        ASSERT_TRUE(mServer->IsListening());
        GlobalMethods::SetServerAddress(mServer->BaseAddress());
    }
    // Undoes SetUp backwards: the window closes while the server and the message capture still
    // exist, so whatever closing sets off still finds them. The pointer is null if no window was
    // opened or it has already been destroyed.
    void TearDown() override {
        if (mWindow) mWindow->close();
        mServer.reset();
        ReporterFixture::TearDown();
    }

    // A Report a Bug window with a filled-in form; the reviewer records the
    // report and answers with send.
    ccBugReporter* Open(bool fromCrash = false) {
        auto* window = new wndBugReporterInteractive;
        window->Constructor();
        mWindow = window;
        ccBugReporter* pane = window->myBugReporter();
        // Set before ConfigureControls and Show, so that the form is already marked as a crash or
        // a bug report when they run. Save Report, for one, is visible only in the crash form.
        pane->FromCrash = fromCrash;
        pane->ConfigureControls();
        pane->txtName()->setText(QStringLiteral("Ada Player"));
        pane->txtEMail()->setText(QStringLiteral("ada@example.org"));
        // The text holds '&' and '%' on purpose: sent unencoded, the first would split the pair
        // and the second would be read as the start of a percent code.
        pane->txtReproducing()->SetText(QStringLiteral("The frog & the log: 100% gone"));
        // Takes the place of the modal review window, which would otherwise wait for a player. It
        // reads mSend when the form asks, not when the window opens, so a test may still change
        // the answer after Open.
        pane->SetReviewer([this](QWidget*, const QString& report) {
            mReviewed << report;
            return mSend;
        });
        window->Show(true);
        return pane;
    }

    // Submits and waits until the form has left page 1.
    void SubmitAndWait(ccBugReporter* pane) {
        // The click itself moves an accepted form to page 1, so the wait cannot end too early.
        // From there page 2 means the report was accepted and page 0 that the form was given back.
        // A form refused by its checks is still on page 0 and the wait ends at once, so callers
        // look at the page afterwards.
        pane->btnSubmitReport()->click();
        EXPECT_TRUE(WaitUntil([&] { return pane->panMain()->currentIndex() != 1; }));
    }

    LoopbackHttpServer& Server() { return *mServer; }

    // Only the latest window is kept, and TearDown closes no other.
    QPointer<WindowVDL> mWindow;
    // Grows with each report put up for review, over all windows of one test.
    QStringList mReviewed;
    // The player's answer to the review: false means do not send.
    bool mSend = true;

private:
    // Held by pointer so that TearDown can end the server before the base fixture is taken down.
    std::unique_ptr<LoopbackHttpServer> mServer;
};

// Builds the window by hand because Open would already configure the controls and fill in the
// fields; here only Constructor has run.
TEST_F(ReportForm, AtCreationTheFormShowsItsOwnTexts) {
    auto* window = new wndBugReporterInteractive;
    window->Constructor();
    mWindow = window;
    ccBugReporter* pane = window->myBugReporter();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Report a Bug"));
    EXPECT_EQ(pane->size(), QSize(523, 499));
    EXPECT_EQ(pane->panMain()->count(), 3);
    EXPECT_EQ(pane->panMain()->currentIndex(), 0);
    EXPECT_EQ(pane->lblBigBoldInfo()->text(), QStringLiteral("Please let us know what went wrong!"));
    EXPECT_EQ(pane->btnCloseQuitLeft()->text(), QStringLiteral("Close"));
    EXPECT_EQ(pane->btnSubmitReport()->text(), QStringLiteral("Submit Report"));
    // Asked relative to the pane, because the window is never shown in this test and plain
    // isVisible would be false for every control.
    EXPECT_FALSE(pane->btnSaveReport()->isVisibleTo(pane));
    EXPECT_TRUE(pane->chkIncludeProfile()->isChecked());
    EXPECT_FALSE(pane->chkAlreadySubmitted()->isChecked());
    EXPECT_FALSE(pane->tmrThreadCheckFinished()->isActive());
    EXPECT_EQ(pane->tmrThreadCheckFinished()->interval(), 25);
    // In a dialog, an autoDefault button can take the default role by itself, so both properties
    // must be off to keep Enter in a text field from pressing a button.
    for (QPushButton* b : {pane->btnSubmitReport(), pane->btnCloseQuitLeft(), pane->btnCloseDone(), pane->btnSaveReport()}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    // Each label array's one element answers to its own index only.
    EXPECT_EQ(pane->Label3(1)->text(), QStringLiteral("E-Mail Address"));
    EXPECT_EQ(pane->Label3(0), nullptr);
    EXPECT_EQ(pane->Label6(4)->text(), QStringLiteral("Optional"));
    EXPECT_FALSE(pane->Label6(4)->isEnabled());
    // QRect::right() is left + width - 1, so one is added to get the edge just past the last
    // pixel.
    EXPECT_EQ(pane->Label6(4)->geometry().right() + 1, 503);
    EXPECT_EQ(pane->Label8(0)->parentWidget(), pane->panMain()->widget(1));
    EXPECT_EQ(pane->Label9(1)->parentWidget(), pane->panMain()->widget(2));
    EXPECT_EQ(pane->txtReproducing()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The two "Optional" notes are drawn greyed, the captions beside them in
// black: the darkest ink of each, as the pane draws it.
TEST_F(ReportForm, TheOptionalNotesAreDrawnGreyed) {
    ccBugReporter* pane = Open();
    ASSERT_TRUE(WaitUntil([&] { return pane->isVisible(); }));
    auto darkest = [pane](QLabel* label) {
        // The pane is grabbed, not the label, so the background and styles around the label take
        // part. The label may sit deeper than one level, hence mapTo for its corner in the pane's
        // own coordinates.
        const QImage drawn = pane->grab(QRect(label->mapTo(pane, QPoint(0, 0)), label->size())).toImage();
        // Starts at 765, the sum for pure white. A label that draws nothing dark keeps this value
        // and then fails the "but drawn" limit of 720.
        int least = 3 * 255;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb p = drawn.pixel(x, y);
                least = std::min(least, qRed(p) + qGreen(p) + qBlue(p));
            }
        return least;
    };
    const int caption = darkest(pane->Label2(0));
    // The limits are channel averages times three: the caption's darkest pixel must sum to less
    // than 120, a greyed note's must lie between 270 and 720. The two ranges do not touch, so a
    // note drawn as dark as the caption fails.
    EXPECT_LT(caption, 3 * 40) << "the caption is black";
    for (QLabel* note : {pane->Label6(4), pane->Label7(3)}) {
        EXPECT_EQ(note->text(), QStringLiteral("Optional"));
        EXPECT_GT(darkest(note), 3 * 90) << "greyed, as a disabled label is";
        EXPECT_LT(darkest(note), 3 * 240) << "but drawn";
    }
}

TEST_F(ReportForm, TheTabOrderPutsTheDescriptionBeforeTheSummary) {
    ccBugReporter* pane = Open();
    pane->btnSaveReport()->setVisible(true);
    const QList<QWidget*> expected = {pane->txtName(), pane->txtEMail(), pane->txtReproducing(),
                                      pane->txtNameOfFeature(), pane->txtFeatureID(), pane->btnSubmitReport(),
                                      pane->chkAlreadySubmitted(), pane->chkIncludeProfile(),
                                      pane->btnCloseQuitLeft(), pane->btnSaveReport()};
    QList<QWidget*> seen;
    QWidget* w = pane->txtName();
    // The focus chain is a ring through all widgets of the window, labels and containers included,
    // so only the expected ones are noted, each at its first sighting. The guard ends the walk
    // after 200 steps; if an expected widget were not in the ring, the loop would otherwise go
    // round for ever.
    for (int guard = 0; guard < 200 && seen.size() < expected.size(); ++guard, w = w->nextInFocusChain())
        if (expected.contains(w) && !seen.contains(w)) seen << w;
    EXPECT_EQ(seen, expected);
}

// A bug report needs an e-mail address and then details, and blanks count as nothing in either. A
// crash report needs neither, but the "only once" box stops both kinds.
TEST_F(ReportForm, SubmitChecksTheFormInOrder) {
    const QString email = QStringLiteral("Sorry, we cannot submit this report as you have not specified an e-mail "
                                         "address, and we need it to process this request.");
    const QString details = QStringLiteral("Sorry, we cannot submit this report as you have not specified any details "
                                           "about this issue.");
    const QString once = QStringLiteral("Please only submit the same bug report once.");
    struct Case {
        bool fromCrash;
        const char* email;
        const char* details;
        bool already;
        QString refusal; // empty: it is sent
    };
    // The second row lacks both e-mail and details and gets the e-mail refusal, which shows that
    // this check comes first. The fifth and sixth rows differ only in the box: the same empty
    // crash form is refused with it and sent without it.
    const Case cases[] = {
        {false, "   ", "words", false, email},
        {false, "", "", false, email},
        {false, "a@b.c", " \n ", false, details},
        {false, "a@b.c", "words", true, once},
        {true, "", "", true, once},
        {true, "", "", false, QString()},
        {false, "a@b.c", "words", false, QString()},
    };
    Server().ServePage(kReportPath, 200, "success");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromCrash << " '" << c.email << "' '" << c.details << "' " << c.already);
        ccBugReporter* pane = Open(c.fromCrash);
        pane->chkIncludeProfile()->setChecked(false);
        pane->txtEMail()->setText(QString::fromLatin1(c.email));
        pane->txtReproducing()->SetText(QString::fromLatin1(c.details));
        pane->chkAlreadySubmitted()->setChecked(c.already);
        // Server and message list live through all rows, so each row measures growth from counts
        // taken just before its click.
        const qsizetype requests = Server().RequestLines().size();
        const qsizetype messages = Messages().size();
        SubmitAndWait(pane);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(pane->panMain()->currentIndex(), 2);
            EXPECT_EQ(Server().RequestLines().size(), requests + 1);
        } else {
            // Has to stop the test on failure, because last() must not be called on an empty list.
            ASSERT_EQ(Messages().size(), messages + 1);
            EXPECT_EQ(Messages().last().headline, c.refusal);
            EXPECT_EQ(pane->panMain()->currentIndex(), 0);
            // The checks run before the profile thread is made, so a refused form has none.
            EXPECT_EQ(pane->xSystemProfilerThread(), nullptr) << "nothing gathered";
            EXPECT_EQ(Server().RequestLines().size(), requests);
        }
        // The next Open overwrites mWindow, after which this window could no longer be closed from
        // here.
        mWindow->close();
    }
}

TEST_F(ReportForm, TheReportIsElevenPairsPostedToTheReportAddress) {
    Server().ServePage(kReportPath, 200, "Thank you: success");
    ccBugReporter* pane = Open();
    pane->txtNameOfFeature()->setText(QStringLiteral("Hops"));
    pane->txtFeatureID()->setText(QStringLiteral("42"));
    pane->chkIncludeProfile()->setChecked(false);
    SubmitAndWait(pane);
    EXPECT_EQ(pane->panMain()->currentIndex(), 2);
    ASSERT_EQ(Server().RequestLines().size(), 1);
    // The method=post query belongs to the address the server script expects, besides the request
    // being a real POST.
    EXPECT_EQ(Server().RequestLines().first(),
              QStringLiteral("POST /support/autocrashreporter.php?method=post HTTP/1.1"));
    const auto form = DecodeForm(Server().RequestBodies().first());
    QStringList keys;
    for (const auto& pair : form) keys << pair.first;
    // Compared as a list, so a missing, extra, repeated or moved key fails. Keys with nothing to
    // say are still sent, with an empty value.
    EXPECT_EQ(keys, (QStringList{"systemprofile", "appname", "appversion", "sysversion", "name", "email", "reporttype",
                                 "crashlog", "featurebroken", "featurebrokenid", "message"}));
    EXPECT_EQ(Value(form, "systemprofile"), QString()) << "the box was off";
    EXPECT_EQ(Value(form, "appname"), QStringLiteral("Merivane"));
    EXPECT_EQ(Value(form, "name"), QStringLiteral("Ada Player"));
    EXPECT_EQ(Value(form, "email"), QStringLiteral("ada@example.org"));
    EXPECT_EQ(Value(form, "reporttype"), QStringLiteral("bugreport"));
    EXPECT_EQ(Value(form, "crashlog"), QString());
    EXPECT_EQ(Value(form, "featurebroken"), QStringLiteral("Hops"));
    EXPECT_EQ(Value(form, "featurebrokenid"), QStringLiteral("42"));
    EXPECT_EQ(Value(form, "message"), QStringLiteral("The frog & the log: 100% gone"));
    ASSERT_EQ(mReviewed.size(), 1);
    // The expected text is built from the pairs that arrived at the server, not from the form's
    // fields, so any change between review and sending would show.
    EXPECT_EQ(mReviewed.first(), ccBugReporter::ReviewText(form)) << "the player saw exactly what was sent";
}

TEST_F(ReportForm, ACrashReportSendsItsLogAndTheProfileAndFillsAnEmptyMessage) {
    Server().ServePage(kReportPath, 200, "success");
    ccBugReporter* pane = Open(true);
    pane->TheCrashLog = QStringLiteral("------> RS Stack: Begin <------\nline two");
    // Open has filled in both fields, so they are emptied again to reach the crash form's own
    // rules: no e-mail is sent as an empty value, no message as a fixed sentence.
    pane->txtEMail()->setText(QString());
    pane->txtReproducing()->SetText(QString());
    SubmitAndWait(pane);
    ASSERT_EQ(Server().RequestBodies().size(), 1);
    const auto form = DecodeForm(Server().RequestBodies().first());
    EXPECT_EQ(Value(form, "crashlog"), pane->TheCrashLog);
    EXPECT_EQ(Value(form, "email"), QString());
    EXPECT_EQ(Value(form, "message"), QStringLiteral("No information from the user provided."));
    // The profile box is on from creation and is left alone here, so the thread gathers, and in
    // the detailed form.
    EXPECT_TRUE(Value(form, "systemprofile").startsWith(QStringLiteral("==> Version Information <==\n")));
    EXPECT_TRUE(Value(form, "systemprofile").contains(QStringLiteral("\n==> Detailed Information <==")));
    ASSERT_EQ(mReviewed.size(), 1);
    EXPECT_TRUE(mReviewed.first().contains(pane->TheCrashLog));
    EXPECT_TRUE(mReviewed.first().contains(Value(form, "systemprofile")));
}

// The crash log's back-trace names the program's files; those in the home
// folder are sent, and shown for review, from "~".
TEST_F(ReportForm, TheCrashLogIsSentWithTheHomeFolderWrittenAsATilde) {
    Server().ServePage(kReportPath, 200, "success");
    ccBugReporter* pane = Open(true);
    pane->chkIncludeProfile()->setChecked(false);
    const QString home = QDir::homePath();
    // Two frames, one inside the home folder and one outside. Only the first may change; the
    // library path, offsets and markers must arrive as they were.
    pane->TheCrashLog = QStringLiteral("------> Mac Stack: Begin <------\n") + home +
                        QStringLiteral("/bin/merivane(+0x1f2) [0x5631]\n/usr/lib/libc.so.6(+0x2) [0x7f]\n") +
                        QStringLiteral("------> Mac Stack: End <------");
    SubmitAndWait(pane);
    ASSERT_EQ(Server().RequestBodies().size(), 1);
    const QString sent = Value(DecodeForm(Server().RequestBodies().first()), "crashlog");
    EXPECT_EQ(sent, QStringLiteral("------> Mac Stack: Begin <------\n~/bin/merivane(+0x1f2) [0x5631]\n"
                                   "/usr/lib/libc.so.6(+0x2) [0x7f]\n------> Mac Stack: End <------"));
    ASSERT_EQ(mReviewed.size(), 1);
    EXPECT_FALSE(mReviewed.first().contains(home));
    EXPECT_TRUE(pane->TheCrashLog.contains(home)) << "Save Report keeps the log as it was";
}

// Without a reviewer of the test's own, the form asks the player in a
// window that shows the whole report.
TEST_F(ReportForm, ThePlayerReadsTheWholeReportAndSendsIt) {
    Server().ServePage(kReportPath, 200, "success");
    ccBugReporter* pane = Open(true);
    // An empty function takes away the reviewer set by Open, which makes the form put up its own
    // window.
    pane->SetReviewer({});
    pane->TheCrashLog = QStringLiteral("the crash text");
    QString shown;
    QTimer poll;
    // The review window is modal and waits in its own event loop while SubmitAndWait is still
    // waiting, so only something run by that loop can answer it. The timer looks every 20 ms and
    // does nothing until the right window is up. The object names dlgReviewReport, txtReport and
    // btnSend must stay, or the window is never found or answered.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("dlgReviewReport")) return;
        shown = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtReport"))->toPlainText();
        dialog->findChild<QPushButton*>(QStringLiteral("btnSend"))->click();
    });
    poll.start(20);
    SubmitAndWait(pane);
    EXPECT_EQ(pane->panMain()->currentIndex(), 2);
    ASSERT_EQ(Server().RequestBodies().size(), 1);
    EXPECT_EQ(shown, ccBugReporter::ReviewText(DecodeForm(Server().RequestBodies().first())));
    EXPECT_TRUE(shown.contains(QStringLiteral("crashlog:\nthe crash text")));
}

TEST_F(ReportForm, BlanksAreSentAsTyped) {
    Server().ServePage(kReportPath, 200, "success");
    ccBugReporter* pane = Open(true);
    pane->chkIncludeProfile()->setChecked(false);
    // Two blanks are not an empty message, so the fixed sentence does not replace them. Only a
    // crash form gets this far with them, since a bug report with blank details is refused.
    pane->txtReproducing()->SetText(QStringLiteral("  "));
    SubmitAndWait(pane);
    ASSERT_EQ(Server().RequestBodies().size(), 1);
    EXPECT_EQ(Value(DecodeForm(Server().RequestBodies().first()), "message"), QStringLiteral("  "));
}

// Accepted means a success status and the whole word success, successful or successfully, in any
// case of letters. "Unsuccessful" and "successor" merely contain it, "no" or "not" before the word
// turns it round, and status 500 outweighs a body that says success.
TEST_F(ReportForm, OnlyAClearSuccessCountsAsAccepted) {
    struct Case {
        int status;
        QByteArray body;
        bool accepted;
    };
    const Case cases[] = {
        {200, "success", true},
        {200, "Report SUCCESS.", true},
        {201, "<p>success</p>", true},
        {200, "unsuccessful", false},
        {200, "Report submitted successfully.", true},
        {200, "Successful", true},
        {200, "SUCCESSFULLY SAVED", true},
        {200, "Unsuccessfully submitted", false},
        {200, "The report was not successful.", false},
        {200, "no success", false},
        {200, "successor", false},
        {200, "failed: database down", false},
        {500, "success", false},
        {404, "no such page", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // Replaces the answer of the row before, as the path stays the same.
        Server().ServePage(kReportPath, c.status, c.body);
        ccBugReporter* pane = Open();
        pane->chkIncludeProfile()->setChecked(false);
        const qsizetype messages = Messages().size();
        SubmitAndWait(pane);
        EXPECT_EQ(pane->panMain()->currentIndex(), c.accepted ? 2 : 0);
        if (c.accepted) {
            EXPECT_EQ(Messages().size(), messages);
        } else {
            ASSERT_EQ(Messages().size(), messages + 1);
            EXPECT_EQ(Messages().last().headline, QStringLiteral("Report failed to be submitted!"));
            // The server's own words are shown to the player as the explanation; these bodies are
            // short and plain enough to come through unchanged.
            EXPECT_EQ(Messages().last().explanation, QString::fromUtf8(c.body));
            EXPECT_EQ(pane->txtReproducing()->Text(), QStringLiteral("The frog & the log: 100% gone"))
                << "the form is as the player left it";
        }
        mWindow->close();
    }
}

TEST_F(ReportForm, AServerThatStallsOrRefusesGivesTheFormBack) {
    LoopbackHttpServer::Script stall;
    stall.mode = LoopbackHttpServer::Mode::Stall;
    Server().Serve(kReportPath, stall);
    // Listening on port 0 makes the system pick a free port. Once the probe is closed nothing
    // listens there, so a connection to that port is refused at once instead of timing out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    struct Case {
        QString server;
        std::int32_t code;
    };
    const Case cases[] = {{Server().BaseAddress(), SocketError::TimedOut}, {closed, SocketError::ConnectionRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GlobalMethods::SetServerAddress(c.server);
        ccBugReporter* pane = Open(true);
        pane->chkIncludeProfile()->setChecked(false);
        // Set for each window, as the socket belongs to the form. 300 ms lets the stalled request
        // give up while SubmitAndWait is still waiting.
        pane->sktReport()->SetTransferTimeout(std::chrono::milliseconds(300));
        const qsizetype messages = Messages().size();
        SubmitAndWait(pane);
        EXPECT_EQ(pane->panMain()->currentIndex(), 0) << "Quit Now is within reach again";
        ASSERT_EQ(Messages().size(), messages + 1);
        EXPECT_EQ(Messages().last().Text(),
                  QStringLiteral("Report failed to be submitted!\n\nError Code: ") + QString::number(c.code));
        mWindow->close();
    }
}

// Two separate reasons to send nothing: no server address, found before any gathering, and a
// player who declines the review, found after it.
TEST_F(ReportForm, NothingIsSentWithoutAServerOrWithoutThePlayersYes) {
    GlobalMethods::SetServerAddress(QString());
    ccBugReporter* pane = Open();
    SubmitAndWait(pane);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first().headline,
              QStringLiteral("This report cannot be sent as this copy of Merivane has no web server set."));
    EXPECT_EQ(pane->xSystemProfilerThread(), nullptr);
    mWindow->close();

    GlobalMethods::SetServerAddress(Server().BaseAddress());
    Server().ServePage(kReportPath, 200, "success");
    mSend = false;
    pane = Open();
    pane->chkIncludeProfile()->setChecked(false);
    // Waits for the review and not for the page, because the review being asked for is what shows
    // that the form came as far as the question. The form is back on page 0 as soon as the answer
    // is no.
    pane->btnSubmitReport()->click();
    EXPECT_TRUE(WaitUntil([&] { return !mReviewed.isEmpty(); }));
    EXPECT_EQ(pane->panMain()->currentIndex(), 0);
    // Lets queued work run, so that a request started in spite of the answer has a chance to reach
    // the server before it is looked for.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Server().RequestLines().isEmpty());
}

// A copy built without a server says so as soon as the form is up, before
// the player has typed anything, and Submit says it again whatever the form
// holds (no e-mail address is asked for) and leaves the text as it was.
// After a crash the report can still be saved.
TEST_F(ReportForm, WithoutAServerTheFormSaysSoAtOnceAndKeepsWhatWasTyped) {
    GlobalMethods::SetServerAddress(QString());
    const QString cannot = QStringLiteral("This report cannot be sent as this copy of Merivane has no web server set.");
    for (const bool fromCrash : {false, true}) {
        SCOPED_TRACE(fromCrash ? "after a crash" : "a bug report");
        const qsizetype before = Messages().size();
        ccBugReporter* pane = Open(fromCrash);
        // Waited for, as the notice need not be there when Open returns.
        EXPECT_TRUE(WaitUntil([&] { return Messages().size() == before + 1; })) << "told when the form opened";
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().last().headline, cannot);
        // Saving is offered in words only where the Save Report button is visible, which is after
        // a crash.
        EXPECT_EQ(Messages().last().explanation.contains(QLatin1String("Save Report...")), fromCrash);
        EXPECT_EQ(pane->btnSaveReport()->isVisibleTo(pane), fromCrash);

        // Without an e-mail address a bug report would be refused for that, if the missing server
        // were not checked first.
        pane->txtEMail()->setText(QString());
        pane->btnSubmitReport()->click();
        ASSERT_EQ(Messages().size(), before + 2);
        EXPECT_EQ(Messages().last().headline, cannot) << "not the e-mail address";
        EXPECT_EQ(pane->panMain()->currentIndex(), 0);
        EXPECT_EQ(pane->txtReproducing()->Text(), QStringLiteral("The frog & the log: 100% gone"));
        EXPECT_EQ(pane->xSystemProfilerThread(), nullptr);
        mWindow->close();
        // Runs what is still queued after closing, so that a late third notice would be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(Messages().size(), before + 2);
    }
    GlobalMethods::SetServerAddress(Server().BaseAddress());
    const qsizetype before = Messages().size();
    Open();
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages().size(), before) << "a copy with a server tells nothing";
}

TEST_F(ReportForm, ClosingTheWindowWhileGatheringEndsTheThreadAndSendsNothing) {
    Server().ServePage(kReportPath, 200, "success");
    ccBugReporter* pane = Open();
    pane->btnSubmitReport()->click();
    EXPECT_EQ(pane->panMain()->currentIndex(), 1);
    // Watched through a weak pointer, because a shared one held here would itself keep the thread
    // object alive and the wait below could never end.
    std::weak_ptr<ThreadSystemReport> thread = pane->xSystemProfilerThread();
    ASSERT_FALSE(thread.expired());
    mWindow->close();
    EXPECT_TRUE(WaitUntil([&] { return thread.expired(); })) << "the thread ended and was let go";
    // Something that must not happen cannot be waited for, so events are run for another 200 ms; a
    // late request, review or message would turn up in that time.
    bool settled = false;
    QTimer::singleShot(200, [&] { settled = true; });
    EXPECT_TRUE(WaitUntil([&] { return settled; }));
    EXPECT_TRUE(Server().RequestLines().isEmpty());
    EXPECT_TRUE(mReviewed.isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ReportForm, SaveWritesTheCrashLogAloneUnderTheSuggestedName) {
    // Cancelling comes first, while the target file cannot exist yet; after a real save the check
    // for its absence would mean nothing.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        ccBugReporter* pane = Open(true);
        pane->TheCrashLog = QStringLiteral("------> RS Stack: Begin <------\nÆ crash");
        const QString target = Scratch() + QStringLiteral("/saved.txt");
        QString suggested;
        // Queued before the click, because the click does not return until the file dialog is
        // closed. The dialog's own event loop runs the timer, which then finds it as the active
        // modal window.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // fileNameEdit is the name field of Qt's own file dialog, which is what the form has
            // to show for this to work.
            suggested = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            if (cancel) {
                static_cast<QDialog*>(dialog)->reject();
            } else {
                dialog->selectFile(target);
                // Called through QDialog because accept is protected in QFileDialog.
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        pane->btnSaveReport()->click();
        EXPECT_EQ(suggested, QStringLiteral("Crash Log for Merivane (") + QCoreApplication::applicationVersion() +
                                 QStringLiteral(").txt"));
        if (cancel) {
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            // Compared byte for byte: nothing is added around the log, and the Æ, two bytes in
            // UTF-8, proves the encoding.
            EXPECT_EQ(ReadAll(target), pane->TheCrashLog.toUtf8());
        }
        mWindow->close();
    }
}

TEST(ReportFormAnswers, AnAnswerIsShownAsPlainTextOfBoundedLength) {
    // Control characters are dropped except line end and tab. Only the escape character itself
    // goes, so the rest of the colour code, "[31m", stays as harmless text.
    EXPECT_EQ(ccBugReporter::ShownAnswer(QStringLiteral("ok\x1b[31m red\x07\n\tnext")), QStringLiteral("ok[31m red\n\tnext"));
    const QString shown = ccBugReporter::ShownAnswer(QString(50000, u'a'));
    // A longer answer is cut to kMaxAnswerShown characters and three dots are added to it, so the
    // result is three longer than the limit.
    EXPECT_EQ(shown.size(), ccBugReporter::kMaxAnswerShown + 3);
    EXPECT_TRUE(shown.endsWith(QLatin1String("...")));
}

} // namespace
