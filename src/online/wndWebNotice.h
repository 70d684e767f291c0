#pragma once
// The window that shows one web notice. Done and Ignore record the notice's
// identifier so that it is not shown again; Remind Me Later only closes the
// window, so the notice comes back with the next check. The check box
// switches the notice check on or off.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cstdint>

#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/HTMLViewerVDL.h"
#include "ui/windows/ControlLocks.h"
#include "ui/windows/WindowVDL.h"

class wndWebNotice : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // Makes, fills and shows a window for the notice.
    static wndWebNotice* OpenFor(std::int32_t id, const QString& html);
    // Whether an open window shows the notice.
    static bool IsShowing(std::int32_t id);

    // Set while the opener fills the controls.
    bool AssigningValues = false;
    // The identifier of the notice shown.
    std::int32_t ThisUUID = 0;

    ApplicationIconCanvas* cvsAppIcon() const { return mAppIcon; }
    QPushButton* btnDone() const { return mDone; }
    QPushButton* btnRemindMeLater() const { return mRemindMeLater; }
    QPushButton* btnIgnore() const { return mIgnore; }
    QCheckBox* chkShowAnnouncements() const { return mShowAnnouncements; }
    QLabel* lblBigInfo() const { return mBigInfo; }
    QWidget* Rectangle1() const { return mRectangle; }
    HTMLViewerVDL* htmlMessage() const { return mMessage; }

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void btnDone_Action();
    void btnRemindMeLater_Action();
    void btnIgnore_Action();
    void chkShowAnnouncements_Action();
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Adds ThisUUID to the list under the key unless it is there, then
    // closes the window.
    void Record(const QString& key);

    ControlLocks mLocks{QSize(640, 475)};
    ApplicationIconCanvas* mAppIcon = nullptr;
    QPushButton* mDone = nullptr;
    QPushButton* mRemindMeLater = nullptr;
    QPushButton* mIgnore = nullptr;
    QCheckBox* mShowAnnouncements = nullptr;
    QLabel* mBigInfo = nullptr;
    QWidget* mRectangle = nullptr;
    HTMLViewerVDL* mMessage = nullptr;
};
