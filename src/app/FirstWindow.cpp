#include "FirstWindow.h"

#include <QDir>
#include <QEvent>
#include <QPalette>

#include "game/wndGame.h"
#include "gl/RBGLCanvas.h"
#include "platform/Paths.h"
#include "platform/Picture.h"
#include "platform/SystemLog.h"

FirstWindow::FirstWindow(QWidget* parent) : QWidget(parent), mCanvas(new RBGL::RBGLCanvas(this)) {
    setWindowTitle(QStringLiteral("Merivane"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    resize(640, 480);
    mCanvas->resize(640, 480);
    mCanvas->installEventFilter(this);
    const QString file = QDir(Framework::Paths::SupportFolder()).filePath(QStringLiteral("Pictures/picGameMainScreen.png"));
    if (auto picture = Framework::Picture::Load(file))
        mCanvas->SetBackdrop(picture);
    else
        Framework::SystemLog::Write(QStringLiteral("Could not read the picture ") + file);
}

void FirstWindow::resizeEvent(QResizeEvent*) {
    // The 640 x 480 picture stays centred on black.
    mCanvas->move((width() - mCanvas->width()) / 2, (height() - mCanvas->height()) / 2);
}

bool FirstWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mCanvas && event->type() == QEvent::MouseButtonRelease) {
        CoreEngine::StartNewGame();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
