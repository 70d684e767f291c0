#pragma once
// The base of the name entry and the high-score list: a movable modal
// dialog of fixed size with no close box, minimise or zoom button, centred
// on the screen of the window in front, whose Done button is the default
// one: Return and Enter press it wherever the focus is.
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>

#include "ui/windows/WindowVDL.h"

class ScoreDialog : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    QPushButton* btnDone() const { return mDone; }

protected:
    // The settings the two dialogs share, for their Layout.
    void LayOutScoreDialog(const QString& title, QSize size);
    // Makes the Done button at its place; its clicks go to the handler.
    template <class Dialog> void MakeDoneButton(QRect where, void (Dialog::*handler)()) {
        MakeDoneButton(where);
        connect(mDone, &QPushButton::clicked, static_cast<Dialog*>(this), handler);
    }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MakeDoneButton(QRect where);

    QPushButton* mDone = nullptr;
};
