#pragma once
// "New High Score": the small modal dialog in which the player names a score
// that has made the high-score table. Done (or Return) is the only way out:
// Escape, Close and the window manager's close do nothing, and the program's
// quit keeps the score under the name typed so far, so a score is never
// dropped on the way. Done adds the named record to the table (the record
// that makes room leaves it in the same step), stores the table at once and
// opens the high-score list.
#include <QLabel>
#include <cstdint>
#include <memory>

#include "game/MRVHighScore.h"
#include "game/ScoreDialog.h"
#include "ui/controls/TextFieldUndo.h"

class wndEnterScore : public ScoreDialog {
    Q_OBJECT
public:
    using ScoreDialog::ScoreDialog;

    // The score to be named and the level played when the game ended (1 to
    // 7); set after Constructor, before showing.
    std::int32_t iScore = 0;
    std::int32_t iLevel = 0;
    // The record that leaves the table when this one is added, if any.
    void SetRecordMakingRoom(std::shared_ptr<MRVHighScore> record) { mMakesRoom = std::move(record); }

    QLabel* lblnfo() const { return mInfo; }
    TextFieldUndo* txtName() const { return mName; }

    void btnDone_Action();
    // Adds the record under the name typed so far, as Done would, without
    // opening the list, and lets the window close. For a quit that comes
    // while the dialog is open. Nothing once the record has been added.
    void KeepScore();
    // Whether the record has been added.
    bool Named() const { return mNamed; }

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    // Only Done lets the dialog go; the program's quit keeps the score under
    // the name typed so far and closes it.
    bool Event_CancelClose() override;

private:
    QLabel* mInfo = nullptr;
    TextFieldUndo* mName = nullptr;
    std::shared_ptr<MRVHighScore> mMakesRoom;
    bool mNamed = false;
};
