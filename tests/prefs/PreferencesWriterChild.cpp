// Helper process for the durability test: writes the high-score table in a
// loop, one generation after another, until it is killed. Every record of a
// generation carries the generation number, and each finished write is
// reported on stdout as "committed <generation>".
#include <QCoreApplication>
#include <cstdio>

#include "game/LocalPreferences.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <user folder> <system folder>\n", argv[0]);
        return 2;
    }
    Framework::SystemLog::SetSyslogEnabled(false);
    Framework::Preferences::SetUserFolder(QString::fromLocal8Bit(argv[1]));
    Framework::Preferences::SetSystemFolder(QString::fromLocal8Bit(argv[2]));
    CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
    CorePreferences::Load();

    auto& table = LocalPreferences::xHighScores();
    std::int32_t generation = table.isEmpty() ? 0 : table.first()->Score;
    for (;;) {
        ++generation;
        table.clear();
        for (int i = 0; i < 10; ++i) {
            auto record = std::make_shared<MRVHighScore>();
            record->Name = QStringLiteral("Generation %1").arg(generation);
            record->Score = generation;
            record->LevelID = i + 1;
            table.append(record);
        }
        if (!LocalPreferences::SaveLocalPreferences()) return 1;
        std::printf("committed %d\n", generation);
        std::fflush(stdout);
    }
}
