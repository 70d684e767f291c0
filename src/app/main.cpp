// Merivane: builds the application object and runs it.
#include <QSurfaceFormat>

#include "FirstWindow.h"
#include "gl/PlatformContext.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    // Every GL context of the program is a 2.1 compatibility context.
    QSurfaceFormat::setDefaultFormat(RBGL::FormatFromAttributes(RBGL::AttributeList({}, false)));
    Framework::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Merivane"));
    app.setOrganizationName(QStringLiteral("Merivane"));
    app.setDesktopFileName(QStringLiteral("merivane"));
    FirstWindow window;
    window.show();
    return app.exec();
}
