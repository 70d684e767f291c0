#pragma once
// Driving the real program like a player: starting it, the mouse and the
// keys through xdotool (its XTEST form, as a real device would), and where
// its pictures lie on the screen.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStringList>
#include <QThread>

#include "ProgramWindows.h"
#include "Waiting.h"
#include "harness/TestEnvironment.h"

inline bool Xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// Holds a key long enough for the game's per-frame poll to see it.
inline void Press(const QString& key, int holdMs = 120) {
    Xdotool({"keydown", key});
    QThread::msleep(holdMs);
    Xdotool({"keyup", key});
    QThread::msleep(120);
}

// A press and release of the left button at a point of the screen.
inline void Click(QPoint at) {
    Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(100);
    Xdotool({"click", "1"});
}

// The top-left corner of the 640 x 480 title picture and play field, which
// the full-screen windows centre on the screen.
inline QPoint PictureCorner() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return {(screen.width() - 640) / 2, (screen.height() - 480) / 2};
}

inline QImage ShippedPicture(const char* name) {
    return QImage(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/") + QLatin1String(name) +
                  QStringLiteral(".png"))
        .convertToFormat(QImage::Format_RGB32);
}

// Whether the title screen shows, its picture in the middle of the screen.
inline bool TitleShows() {
    static const QImage title = ShippedPicture("picGameMainScreen");
    return Matches(Screen(), title, PictureCorner(), 11) > 0.8;
}

// Starts the program (in the environment given, else the test's own) and
// waits for its title screen.
inline bool StartProgram(QProcess& program, const QProcessEnvironment& environment = QProcessEnvironment()) {
    program.setProgram(QStringLiteral(MERIVANE_BINARY));
    if (!environment.isEmpty()) program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    if (!program.waitForStarted(10000)) return false;
    return WaitUntil([] { return TitleShows(); }, 15000);
}
