#pragma once
// The About window: the application icon, the product's name, its version,
// a one-sentence description and the copyright notice, centred in a small
// window of fixed size. Escape, the close box and the Close command close
// it. It is never listed in the Window menu. ShowAboutWindowVDL keeps at
// most one open.
#include <QDateTime>
#include <QLabel>
#include <QString>

#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/windows/WindowVDL.h"

class wndAbout : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    ApplicationIconCanvas* cvsAppIcon() const { return mAppIcon; }
    QLabel* lblAppName() const { return mAppName; }
    QLabel* lblAppVersion() const { return mAppVersion; }
    QLabel* lblAppInfo() const { return mAppInfo; }
    QLabel* lblCopyright() const { return mCopyright; }

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    // Open: fills the texts (the year is today's) and leaves the Window menu.
    void RaiseOpen() override;
    // The key as text; Escape (code 27) closes the window and is handled,
    // every other key goes on to the default handling.
    virtual bool Event_KeyDown(const QString& key);
    void keyPressEvent(QKeyEvent* event) override;

private:
    ApplicationIconCanvas* mAppIcon = nullptr;
    QLabel* mAppName = nullptr;
    QLabel* mAppVersion = nullptr;
    QLabel* mAppInfo = nullptr;
    QLabel* mCopyright = nullptr;
};

// The copyright notice: the template with every "[THIS_YEAR]" replaced by
// the year of the date, written with at least four digits; a span that
// would run from that year to itself ("2026-[THIS_YEAR]" in 2026) is the
// one year.
QString CopyrightNoticeVDL(const QString& copyrightTemplate, const QDateTime& date);

// Shows the open About window again (the frontmost, if several), or makes,
// fills and shows a new one.
void ShowAboutWindowVDL();
