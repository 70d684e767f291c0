// merivane-resgen: regenerates every shipped resource and the contact sheet.
// Usage: merivane-resgen <resources folder> [<contact sheet.png>]
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "resgen/Generator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the program itself, so two entries mean just the folder was given.
    // Exit code 2 marks wrong usage, 1 a failed step.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: merivane-resgen <resources folder> [<contact sheet.png>]\n");
        return 2;
    }
    QString error;
    if (!ResGen::GenerateAll(args[1], &error)) {
        std::fprintf(stderr, "merivane-resgen: %s\n", qPrintable(error));
        return 1;
    }
    // The sheet is built only when a path was given, after the resources have been generated.
    if (args.size() > 2 && !ResGen::ContactSheet().save(args[2])) {
        std::fprintf(stderr, "merivane-resgen: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
