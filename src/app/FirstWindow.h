#pragma once
// The program's window until the title screen exists: the menu bar at the
// top and, below it, a GL canvas that clears to black and draws the title
// picture at its own size; a click on it starts a game.
#include <QMenuBar>
#include <QWidget>

namespace RBGL {
class RBGLCanvas;
}

class FirstWindow : public QWidget {
    Q_OBJECT
public:
    explicit FirstWindow(QWidget* parent = nullptr);
    RBGL::RBGLCanvas* Canvas() const { return mCanvas; }
    QMenuBar* MenuBar() const { return mMenuBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A click starts a game (or brings the running one forward).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* mMenuBar;
    RBGL::RBGLCanvas* mCanvas;
};
