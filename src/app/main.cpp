// Merivane: builds the application object, wires the program to it and
// runs it.
#include <QSurfaceFormat>
#include <memory>

#include "App.h"
#include "ProgramWiring.h"
#include "gl/PlatformContext.h"
#include "platform/app/Application.h"
#include "reporter/CrashRecords.h"

int main(int argc, char** argv) {
    // Before anything else can fail: a fatal signal leaves a crash record.
    BugReporter::InstallFatalSignalHandlers(QStringLiteral(MERIVANE_VERSION));
    RBGL::PreferOneSoftwareRasteriserThread();
    // Every GL context of the program is a 2.1 compatibility context.
    QSurfaceFormat::setDefaultFormat(RBGL::FormatFromAttributes(RBGL::AttributeList({}, false)));
    Framework::Application framework(argc, argv);
    framework.setApplicationName(QStringLiteral("Merivane"));
    framework.setOrganizationName(QStringLiteral("Merivane"));
    framework.setDesktopFileName(QStringLiteral("merivane"));
    framework.setApplicationVersion(QStringLiteral(MERIVANE_VERSION));
    App app(std::make_unique<DesktopStartupSystem>());
    ProgramWiring::Wire(app);
    return app.Run();
}
