#pragma once
// "High Scores": the table as a list of Name, Level and Score, the best score
// first. The window only reads the table; its rows are a snapshot taken by
// ReloadHighScores. Done (or Return, or Escape: Done is its only answer)
// closes it; a click on a heading sorts by that column. Names are shown as
// plain text.
#include "game/ScoreDialog.h"
#include "ui/controls/SidebarListbox.h"

class wndHighScores : public ScoreDialog {
    Q_OBJECT
public:
    using ScoreDialog::ScoreDialog;

    SidebarListbox* lstScores() const { return mScores; }

    // Refills the list from LocalPreferences::xHighScores, every record,
    // ordered by the whole score, highest first.
    void ReloadHighScores();
    void btnDone_Action();

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void keyPressEvent(QKeyEvent* event) override;

private:
    SidebarListbox* mScores = nullptr;
};
