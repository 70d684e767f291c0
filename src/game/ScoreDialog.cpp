/*
 * Sets up the frame the score dialogs share and routes key presses to their default button first,
 * leaving to the window base whatever that button does not take.
 */
#include "ScoreDialog.h"

#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowStyle.h"

void ScoreDialog::LayOutScoreDialog(const QString& title, QSize size) {
    Frame = WindowStyle::FrameMovableModal;
    CloseBox = false;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
    setWindowTitle(title);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(size);
    // Centring comes after the resize because it depends on the final size.
    DialogKit::CentreOnParentScreen(this);
}

void ScoreDialog::MakeDoneButton(QRect where) {
    mDone = DialogKit::Button(this, "btnDone", QStringLiteral("Done"), where);
    mDone->setDefault(true);
}

void ScoreDialog::keyPressEvent(QKeyEvent* event) {
    if (!DialogKit::PressDefault(event, mDone)) WindowVDL::keyPressEvent(event);
}
