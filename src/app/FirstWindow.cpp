/*
 * Puts a 640 by 480 picture canvas under a menu bar and turns a mouse release on it into a new
 * game. The constructor makes the window the canvas's event filter, since the release goes to the
 * canvas and not to its parent; resizeEvent places both children.
 */
#include "FirstWindow.h"

#include <QEvent>

#include "menuMain.h"
#include "game/CoreEngine.h"
#include "game/wndGame.h"
#include "gl/RBGLCanvas.h"
#include "platform/app/Stage.h"
#include "platform/system/SystemLog.h"
#include "support/Pictures.h"

FirstWindow::FirstWindow(QWidget* parent)
    : QWidget(parent), mMenuBar(menuMain::MakeBar(this)), mCanvas(new RBGL::RBGLCanvas(this)) {
    setWindowTitle(QStringLiteral("Merivane"));
    Framework::SetBlackGround(this);
    resize(640, 480 + mMenuBar->sizeHint().height());
    mCanvas->resize(640, 480);
    mCanvas->installEventFilter(this);
    if (auto picture = Pictures::picGameMainScreen())
        mCanvas->SetBackdrop(picture);
    else
        Framework::SystemLog::Write(QStringLiteral("Could not read the picture ") + Pictures::Folder() +
                                    QStringLiteral("/picGameMainScreen.png"));
}

// The picture is centred in the room below the menu bar.
void FirstWindow::resizeEvent(QResizeEvent*) {
    const int bar = mMenuBar->sizeHint().height();
    mMenuBar->setGeometry(0, 0, width(), bar);
    // A window 800 wide has 160 to spare, so x is 80; a window narrower than the canvas gives a
    // negative x and crops both sides.
    mCanvas->move((width() - mCanvas->width()) / 2, bar + (height() - bar - mCanvas->height()) / 2);
}

bool FirstWindow::eventFilter(QObject* watched, QEvent* event) {
    // The button is not looked at, so a right click counts too.
    if (watched == mCanvas && event->type() == QEvent::MouseButtonRelease) {
        CoreEngine::StartNewGame();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
