// The previous run's crash-log check: which records are offered, which are
// deleted, and the window that offers one.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "ReporterFixture.h"
#include "support/OnlineCheckers.h"

namespace {

constexpr qint64 kDay = 24 * 60 * 60;

class CrashLogCheck : public ReporterFixture {
protected:
    // A record written secondsAgo seconds ago.
    QString Record(const QString& name, const QByteArray& text, qint64 secondsAgo) {
        const QString path = CrashFolder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
        file.close();
        return path;
    }
    // Runs the check; answers what the window offered, or nothing.
    std::optional<QString> Check(const std::function<void(wndBugReporter*)>& look = {}) {
        std::optional<QString> offered;
        const int shown = AnswerCrashWindows([] { BugReporter::CrashLogCheck(); }, [&](wndBugReporter* w) {
            offered = w->myBugReporter()->TheCrashLog;
            if (look) look(w);
        });
        EXPECT_LE(shown, 1);
        return offered;
    }
};

TEST_F(CrashLogCheck, WithTheNetworkDownNothingIsReadOrDeleted) {
    BugReporter::SetConnectionTest([] { return false; });
    for (int day = 1; day <= 3; ++day) Record(QStringLiteral("Merivane_%1.crash").arg(day), "log", day * kDay);
    EXPECT_EQ(Check(), std::nullopt);
    EXPECT_EQ(CrashFiles().size(), 3);
}

TEST_F(CrashLogCheck, TheNewestIsOfferedAndEveryRecordIsDeleted) {
    Record(QStringLiteral("Merivane_a.crash"), "three days", 3 * kDay);
    Record(QStringLiteral("Merivane_b.crash"), "one day", 1 * kDay);
    Record(QStringLiteral("Merivane_c.crash"), "two days", 2 * kDay);
    EXPECT_EQ(Check(), QStringLiteral("one day"));
    EXPECT_TRUE(CrashFiles().isEmpty());
    EXPECT_EQ(Check(), std::nullopt);
}

TEST_F(CrashLogCheck, FourteenDaysIsTheLimit) {
    struct Case {
        qint64 age;
        bool offered;
    };
    // A few seconds either side of the limit, so the clock may move on.
    const Case cases[] = {{BugReporter::kCrashLogMaxAgeSeconds - 30, true},
                          {BugReporter::kCrashLogMaxAgeSeconds + 30, false},
                          {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        Record(QStringLiteral("Merivane.crash"), "old", c.age);
        EXPECT_EQ(Check().has_value(), c.offered);
        EXPECT_TRUE(CrashFiles().isEmpty()) << "deleted either way";
    }
}

TEST_F(CrashLogCheck, OnlyTheProgramsOwnRegularFilesAreLookedAt) {
    Record(QStringLiteral("MERIVANE_shout.crash"), "any case", kDay);
    Record(QStringLiteral("Other_app.crash"), "not ours", 0);
    ASSERT_TRUE(QDir().mkpath(CrashFolder() + QStringLiteral("/Merivane-folder")));
    // A link must not lead the check to send another file.
    const QString secret = Scratch() + QStringLiteral("/secret.txt");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private");
    }
    ASSERT_TRUE(QFile::link(secret, CrashFolder() + QStringLiteral("/Merivane_link.crash")));

    EXPECT_EQ(Check(), QStringLiteral("any case"));
    EXPECT_EQ(QDir(CrashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{QStringLiteral("Merivane-folder"), QStringLiteral("Merivane_link.crash"),
                           QStringLiteral("Other_app.crash")}));
    EXPECT_EQ(ReadAll(secret), QByteArray("private"));
}

TEST_F(CrashLogCheck, ARecordThatCannotBeOfferedIsDeletedUnshown) {
    struct Case {
        const char* what;
        QByteArray text;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"larger than the limit", QByteArray(BugReporter::kMaxCrashLogBytes + 1, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record(QStringLiteral("Merivane.crash"), c.text, kDay);
        EXPECT_EQ(Check(), std::nullopt);
        EXPECT_TRUE(CrashFiles().isEmpty());
    }
}

TEST_F(CrashLogCheck, AnUnreadableRecordIsDeletedUnshown) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    const QString path = Record(QStringLiteral("Merivane.crash"), "locked", kDay);
    QFile::setPermissions(path, QFileDevice::Permissions());
    EXPECT_EQ(Check(), std::nullopt);
    EXPECT_TRUE(CrashFiles().isEmpty());
    EXPECT_TRUE(Messages().isEmpty()) << "the player is not told";
}

TEST_F(CrashLogCheck, TheOfferIsABugReportWithTheOldLog) {
    // A copy with a server, so the form's own checks are what answer.
    GlobalMethods::SetServerAddress(QStringLiteral("http://127.0.0.1:9"));
    Record(QStringLiteral("Merivane.crash"), "old crash", kDay);
    Check([&](wndBugReporter* window) {
        ccBugReporter* pane = window->myBugReporter();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report a Bug"));
        EXPECT_FALSE(pane->FromCrash);
        EXPECT_EQ(pane->lblBigBoldInfo()->text(), QStringLiteral("Merivane crashed last time it was used."));
        EXPECT_EQ(pane->lblShortHelp()->text(),
                  QStringLiteral("Please report this error so we can fix it in the future. Fill out the form below as "
                                 "completely as possible."));
        EXPECT_EQ(pane->btnCloseQuitLeft()->text(), QStringLiteral("Close"));
        EXPECT_EQ(pane->btnCloseDone()->text(), QStringLiteral("Ignore"));
        EXPECT_FALSE(pane->btnSaveReport()->isVisibleTo(pane));
        EXPECT_FALSE(pane->txtFeatureID()->isVisibleTo(pane));
        EXPECT_EQ(pane->txtNameOfFeature()->width(), pane->txtEMail()->width());
        // The form's checks hold: no e-mail, no submission.
        pane->txtEMail()->setText(QString());
        pane->btnSubmitReport()->click();
        EXPECT_EQ(pane->panMain()->currentIndex(), 0);
    });
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().headline.startsWith(QLatin1String("Sorry, we cannot submit this report as you have "
                                                                     "not specified an e-mail address")));
}

} // namespace
