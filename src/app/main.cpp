// Merivane: builds the application object and runs it.
#include <QMessageBox>
#include <QSurfaceFormat>

#include "FirstWindow.h"
#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndGame.h"
#include "platform/input/Keyboard.h"
#include "platform/system/Random.h"
#include "support/GlobalMethods.h"
#include "prefs/CorePreferences.h"
#include "gl/PlatformContext.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    // Every GL context of the program is a 2.1 compatibility context.
    QSurfaceFormat::setDefaultFormat(RBGL::FormatFromAttributes(RBGL::AttributeList({}, false)));
    Framework::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Merivane"));
    app.setOrganizationName(QStringLiteral("Merivane"));
    app.setDesktopFileName(QStringLiteral("merivane"));
    app.setApplicationVersion(QStringLiteral(MERIVANE_VERSION));
    app.QuitOnTerminationSignals();
    app.InstallQuitShortcut();
    // Settings and the high-score table: loaded at start, saved at quit.
    LocalPreferences::InstallHooks();
    CorePreferences::Load();
    GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>());
    Framework::Keyboard::Install();
    if (!CoreEngine::LoadSoundFX()) {
        QMessageBox::critical(nullptr, QStringLiteral("Merivane"),
                              QStringLiteral("Failed to load sound effects. Please reinstall this product."));
        return 1;
    }
    FirstWindow window;
    window.show();
    CoreEngine::StartNewGame();
    const int status = app.exec();
    CorePreferences::Save();
    return status;
}
