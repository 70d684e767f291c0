// Merivane: builds the application object and runs it.
#include <QMessageBox>
#include <QStringList>
#include <QSurfaceFormat>

#include "FirstWindow.h"
#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndGame.h"
#include "platform/input/Keyboard.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "support/GlobalMethods.h"
#include "prefs/CorePreferences.h"
#include "gl/PlatformContext.h"
#include "platform/app/Application.h"

namespace {

// A message the player must see, in a modal box: the text up to the first
// blank line is its bold headline, the rest the explanation. Both are shown
// as plain text, whatever file names or reasons they carry.
void ShowNotice(const QString& message) {
    const qsizetype blank = message.indexOf(QStringLiteral("\n\n"));
    const QString headline = blank < 0 ? message : message.left(blank);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Merivane"),
                    QStringLiteral("<b>%1</b>").arg(headline.toHtmlEscaped()));
    box.setTextFormat(Qt::RichText);
    if (blank >= 0) {
        const QString rest = message.mid(blank + 2).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        box.setInformativeText(QStringLiteral("<p>%1</p>").arg(rest));
    }
    box.exec();
}

} // namespace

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
    Framework::PlayerNotice::SetHandler(ShowNotice);
    if (Framework::Paths::SupportFolder().isEmpty()) {
        const QStringList places = Framework::Paths::SupportFolderPlaces(QCoreApplication::applicationDirPath());
        ShowNotice(QStringLiteral("Merivane could not find its pictures and sounds.\n\nThey belong in %1 (or, in a "
                                  "build tree, %2), beside a ResourceInventory.txt. Reinstall Merivane, or set "
                                  "MERIVANE_SUPPORT_FOLDER to the folder that holds them.")
                       .arg(places.value(0), places.value(1)));
        return 1;
    }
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
    // A save that fails tells the player what to do; the program quits all the same.
    CorePreferences::Save();
    return status;
}
