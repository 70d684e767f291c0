#include "FirstWindow.h"

#include <QEvent>

#include "game/CoreEngine.h"
#include "game/wndGame.h"
#include "gl/RBGLCanvas.h"
#include "platform/app/Stage.h"
#include "platform/system/SystemLog.h"
#include "support/Pictures.h"

FirstWindow::FirstWindow(QWidget* parent) : QWidget(parent), mCanvas(new RBGL::RBGLCanvas(this)) {
    setWindowTitle(QStringLiteral("Merivane"));
    Framework::SetBlackGround(this);
    resize(640, 480);
    mCanvas->resize(640, 480);
    mCanvas->installEventFilter(this);
    if (auto picture = Pictures::picGameMainScreen())
        mCanvas->SetBackdrop(picture);
    else
        Framework::SystemLog::Write(QStringLiteral("Could not read the picture ") + Pictures::Folder() +
                                    QStringLiteral("/picGameMainScreen.png"));
}

void FirstWindow::resizeEvent(QResizeEvent*) { Framework::CentreInParent(mCanvas); }

bool FirstWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mCanvas && event->type() == QEvent::MouseButtonRelease) {
        CoreEngine::StartNewGame();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
