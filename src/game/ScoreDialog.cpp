#include "ScoreDialog.h"

#include "ui/windows/DefaultButton.h"
#include "ui/windows/DialogPlacement.h"
#include "ui/windows/WindowFonts.h"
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
    DialogPlacement::CentreOnParentScreen(this);
}

void ScoreDialog::MakeDoneButton(QRect where) {
    mDone = new QPushButton(QStringLiteral("Done"), this);
    mDone->setObjectName(QStringLiteral("btnDone"));
    mDone->setGeometry(where);
    WindowFonts::Apply(mDone, QStringLiteral("System"));
    mDone->setDefault(true);
}

void ScoreDialog::keyPressEvent(QKeyEvent* event) {
    if (!DefaultButton::PressFor(event, mDone)) WindowVDL::keyPressEvent(event);
}
