#include "WindowMenu.h"

#include <QApplication>

#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "ui/windows/WindowStyle.h"
#include "ui/windows/WindowVDL.h"

namespace {

const QString kWindowArray = QStringLiteral("WindowArray");

struct WindowMenuState {
    QList<QPointer<WindowArray>> xWindowMenuItems;
    bool WindowMenuSetup = false;
    ~WindowMenuState() {
        for (const QPointer<WindowArray>& entry : xWindowMenuItems) delete entry.data();
    }
};

WindowMenuState& S() { return Framework::ProcessState::Get<WindowMenuState>(); }

bool Listed(const WindowVDL* w) {
    const bool kind = w->Frame == WindowStyle::FrameDocument || w->Frame == WindowStyle::FrameTextured;
    return kind && w->isVisible() && w->IncludeInWindowMenu;
}

// A title is shown as it is: "&" would otherwise mark an access key.
QString MenuText(const QString& title) {
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

WindowArray::WindowArray(QObject* parent) : QAction(parent) {
    setObjectName(kWindowArray);
    setText(QString());
    setShortcut(QKeySequence());
    Framework::MenuItems::InstallClone(this);
}

namespace WindowMenu {

void CreateWindowMenuEnable() {
    WindowMenuState& s = S();
    if (!s.WindowMenuSetup) {
        if (QAction* designTime = Framework::MenuItems::Item(kWindowArray, 0)) designTime->setVisible(false);
        s.WindowMenuSetup = true;
    }
    // Deleted later: the entry being chosen may be the one that asked for
    // this rebuild.
    for (qsizetype i = s.xWindowMenuItems.size() - 1; i >= 0; --i) {
        if (WindowArray* entry = s.xWindowMenuItems.at(i)) {
            Framework::MenuItems::RemoveClone(entry);
            entry->deleteLater();
        }
    }
    s.xWindowMenuItems.clear();

    // The front window is the active one; another kind of window in front
    // (or none active) leaves every entry unchecked but the front WindowVDL's.
    const QWidget* active = QApplication::activeWindow();
    QAction* bringAllToFront = Framework::MenuItems::Item(QStringLiteral("WindowBringAlltoFront"));
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        WindowVDL* w = WindowVDL::Window(i);
        if (!w || !Listed(w)) continue;
        auto* entry = new WindowArray;
        entry->setText(MenuText(w->windowTitle()));
        entry->setCheckable(true);
        const bool front = i == 0 && (!active || active == w);
        entry->setChecked(front && !w->IsMinimizedVDL());
        entry->setData(w->Handle());
        entry->setEnabled(true);
        if (!w->IsMinimizedVDL() && bringAllToFront) bringAllToFront->setEnabled(true);
        s.xWindowMenuItems.append(entry);
    }
}

QList<QPointer<WindowArray>> xWindowMenuItems() { return S().xWindowMenuItems; }

bool WindowMenuSetup() { return S().WindowMenuSetup; }

} // namespace WindowMenu
