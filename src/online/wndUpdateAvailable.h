#pragma once
// The window that tells of a newer Merivane: the new version's release
// notes, Download, and the settings for the reminders and the check at
// launch. The update check makes a new one for every answer that names a
// newer version (Open); it stays open until the user closes it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "online/VandrelUpdates.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/HTMLViewerVDL.h"
#include "ui/windows/ControlLocks.h"
#include "ui/windows/WindowVDL.h"

class wndUpdateAvailable : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // Makes a window for the update, fills it and shows it.
    static wndUpdateAvailable* OpenFor(const VandrelUpdates::UpdateFound& found);

    // The address Download opens, as the feed gave it; empty for none.
    QString downloadURL;
    // The version the feed names, as the feed wrote it.
    QString foundVersion;
    // Set while code, not the user, sets a check box.
    bool assigningValues = false;

    ApplicationIconCanvas* cvsAppIcon() const { return mAppIcon; }
    QLabel* lblMessage() const { return mMessage; }
    QLabel* lblDetails() const { return mDetails; }
    QLabel* lblThixVersionName() const { return mThisVersion; }
    QLabel* lblCurrentVersion() const { return mCurrentVersion; }
    QCheckBox* chkUpdates() const { return mUpdates; }
    QCheckBox* chkDoNotRemind() const { return mDoNotRemind; }
    QPushButton* btnIgnore() const { return mIgnore; }
    QPushButton* btnClose() const { return mClose; }
    HTMLViewerVDL* htmlReleaseNotes() const { return mReleaseNotes; }

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void lblCurrentVersion_Open() {}
    void chkUpdates_Open();
    void chkUpdates_Action();
    void chkDoNotRemind_Action();
    void btnIgnore_Action();
    void btnClose_Action();
    // The controls' Open handlers, then the window's own Open work.
    void RaiseOpen() override;
    // Frames the release notes.
    void RaisePaint(QPainter* g) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ControlLocks mLocks{QSize(550, 500)};
    ApplicationIconCanvas* mAppIcon = nullptr;
    QLabel* mMessage = nullptr;
    QLabel* mDetails = nullptr;
    QLabel* mThisVersion = nullptr;
    QLabel* mCurrentVersion = nullptr;
    QCheckBox* mUpdates = nullptr;
    QCheckBox* mDoNotRemind = nullptr;
    QPushButton* mIgnore = nullptr;
    QPushButton* mClose = nullptr;
    HTMLViewerVDL* mReleaseNotes = nullptr;
};
