#include "wndEnterScore.h"

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "platform/app/Application.h"
#include "ui/windows/DialogKit.h"

void wndEnterScore::Layout() { LayOutScoreDialog(QStringLiteral("New High Score"), QSize(322, 133)); }

void wndEnterScore::_CreateControls0() {
    mInfo = DialogKit::Label(
        this, "lblnfo",
        QStringLiteral("Congratulations! You have a high score!\nPlease enter your name below."),
        QRect(14, 14, 288, 33), DialogKit::System);
    // The name is plain text of any length; the field brings its own Undo,
    // Select All and Speech commands while it has the focus.
    mName = DialogKit::Field(this, "txtName", QString(), QRect(14, 59, 288, 22), DialogKit::System);

    MakeDoneButton(QRect(233, 93, 69, 20), &wndEnterScore::btnDone_Action);

    setTabOrder(mName, btnDone());
    mName->setFocus();
}

void wndEnterScore::KeepScore() {
    if (mNamed) return;
    auto record = std::make_shared<MRVHighScore>();
    // Taken as typed: not trimmed, and a name of blanks is a name.
    const QString typed = mName->text();
    record->Name = typed.isEmpty() ? QStringLiteral("Someone") : typed;
    record->LevelID = iLevel;
    record->Score = iScore;
    LocalPreferences::AdmitHighScore(record->duplicateMe(), mMakesRoom);
    mNamed = true;
}

bool wndEnterScore::Event_CancelClose() {
    if (!mNamed && Framework::Application::Quitting()) KeepScore();
    return !mNamed;
}

void wndEnterScore::btnDone_Action() {
    if (mNamed) return;
    KeepScore();
    CoreEngine::ShowHighScores();
    close();
}
