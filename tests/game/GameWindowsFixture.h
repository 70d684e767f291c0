#pragma once
// The game's windows on the test display: the shipped pictures and sounds,
// settings and a high-score table in folders of their own, a title window
// on the screen, and window commands that write down the messages and
// preferences requests instead of opening windows.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndEnterScore.h"
#include "game/wndGame.h"
#include "game/wndHighScores.h"
#include "game/wndMain.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/TestEnvironment.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "support/GlobalMethods.h"

struct ShownMessage {
    QString headline;
    QString explanation;
    bool modal = false;
    // Whether a high-score list was open when the message came.
    bool listOpen = false;
};

class GameWindows : public CorePreferencesFixture {
protected:
    struct Record {
        QList<ShownMessage> messages;
        int preferencesShown = 0;
    };

    void SetUp() override {
        CorePreferencesFixture::SetUp();
        Framework::Paths::SetSupportFolder(TestEnvironment::SourceDir() + QStringLiteral("/resources"));
        CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
        CorePreferences::Load();
        CorePreferences::SetPrefsValue(QStringLiteral("MusicEnabled"), false);
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(7u));
        GlobalMethods::SetWindowCommands(std::make_unique<Commands>(mRecord));
        CoreEngine::LoadSoundFX();
        // Every window that asks for one gets a bar of its own.
        WindowVDL::SetMenuBarMaker([](QWidget* w) { return new QMenuBar(w); });
        title = new wndMain;
        title->Constructor();
        title->configureControls();
        title->Show(true);
    }
    void TearDown() override {
        for (const QPointer<QTimer>& poll : mPolls) delete poll.data();
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CorePreferencesFixture::TearDown();
    }

    static std::shared_ptr<MRVHighScore> Score(const QString& name, std::int32_t score, std::int32_t level) {
        auto record = std::make_shared<MRVHighScore>();
        record->Name = name;
        record->Score = score;
        record->LevelID = level;
        return record;
    }
    // Ten records; the lowest score, 500, held by the fifth at level 2.
    static void FillTen() {
        const std::int32_t scores[] = {900, 800, 700, 600, 500, 550, 520, 510, 505, 501};
        for (std::int32_t s : scores)
            LocalPreferences::xHighScores().append(Score(QStringLiteral("P%1").arg(s), s, s == 500 ? 2 : 4));
    }

    // The table as stored on disk: name, level and score of each record.
    static QList<QStringList> StoredTable() {
        QList<QStringList> table;
        const auto stored = OnDisk(QStringLiteral("HighScores"));
        if (!stored) return table;
        for (const QVariant& item : stored->toList()) {
            const QVariantMap record = item.toMap();
            table.append({record.value(QStringLiteral("Name")).toString(),
                          QString::number(record.value(QStringLiteral("LevelID")).toInt()),
                          QString::number(record.value(QStringLiteral("Score")).toInt())});
        }
        return table;
    }

    template <class W> static QList<W*> Windows() {
        QList<W*> found;
        for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
            if (auto* w = qobject_cast<W*>(WindowVDL::Window(i))) found.append(w);
        return found;
    }
    static wndHighScores* List() { return Windows<wndHighScores>().value(0); }
    // The rows of the list from the top, each as Name, Level and Score.
    static QList<QStringList> Rows() {
        QList<QStringList> rows;
        const SidebarListbox* list = List() ? List()->lstScores() : nullptr;
        for (std::int32_t i = 0; list && i < list->ListCount(); ++i)
            rows.append({list->Cell(i, 0), list->Cell(i, 1), list->Cell(i, 2)});
        return rows;
    }

    // Runs the program's event loop, the step first; answers its exit status
    // (99 when nothing ended it within 15 seconds).
    static int RunEventLoop(std::function<void()> step) {
        QTimer start, guard;
        start.setSingleShot(true);
        guard.setSingleShot(true);
        QObject::connect(&start, &QTimer::timeout, step);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        start.start(0);
        guard.start(15000);
        return QCoreApplication::exec();
    }

    // Runs the step on the name entry once it shows (inside its own modal
    // loop); if it is still open five seconds later, Done ends it so that a
    // failing test does not hang.
    void OnNameEntry(std::function<void(wndEnterScore*)> step) {
        auto* poll = new QTimer(qApp);
        mPolls.append(poll);
        QObject::connect(poll, &QTimer::timeout, poll,
                         [step, handled = QPointer<wndEnterScore>(), since = QElapsedTimer(), done = false]() mutable {
                             wndEnterScore* entry = Windows<wndEnterScore>().value(0);
                             if (!done) {
                                 if (!entry || !entry->isVisible()) return;
                                 done = true;
                                 handled = entry;
                                 since.start();
                                 step(entry);
                             } else if (handled && handled->isVisible() && since.elapsed() > 5000) {
                                 ADD_FAILURE() << "the name entry stayed open";
                                 handled->btnDone()->click();
                             }
                         });
        poll->start(10);
    }

    QPointer<wndMain> title;
    std::shared_ptr<Record> mRecord = std::make_shared<Record>();
    QList<QPointer<QTimer>> mPolls;

private:
    class Commands : public GlobalMethods::WindowCommands {
    public:
        explicit Commands(std::shared_ptr<Record> record) : mRecord(std::move(record)) {}
        void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
            mRecord->messages.append({headline, explanation, modal, List() != nullptr});
        }
        void ShowAboutWindow() override {}
        void ShowPreferencesWindow() override { ++mRecord->preferencesShown; }
        void RebuildWindowMenu() override {}

    private:
        std::shared_ptr<Record> mRecord;
    };
};
