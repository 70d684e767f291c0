/*
 * Walks the widget tree below a window or pane to list its controls, and makes the visits over
 * such a list. Collect and CollectChildren call each other: the first decides whether a widget is
 * listed and whether to go into it, the second hands it a holder's direct children. A holder comes
 * before what it holds. The lists are plain pointers that own nothing, so they must not outlive
 * the controls in them.
 */
#include "WindowControls.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QGroupBox>
#include <QMetaObject>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>

#include "platform/text/UniversalExtension.h"
#include "platform/widgets/Canvas.h"
#include "ui/controls/Listbox.h"
#include "ui/windows/WindowVDL.h"

namespace WindowControls {
namespace {

bool IsInnerPart(const QWidget* widget) { return widget->objectName().startsWith(QLatin1String("qt_")); }

// Compares the exact class, because a cast to QWidget would succeed for every widget. A subclass
// without Q_OBJECT reports QWidget's meta-object and counts as a plain group too.
bool IsPlainGroup(const QWidget* widget) { return widget->metaObject() == &QWidget::staticMetaObject; }

void Collect(QWidget* widget, QList<QWidget*>& out);

void CollectChildren(const QWidget* holder, QList<QWidget*>& out) {
    for (QObject* child : holder->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !IsInnerPart(widget)) Collect(widget, out);
    }
}

// Asks for the pages by index, as they need not be direct children: a QTabWidget keeps them in an
// inner stack whose "qt_" name CollectChildren would skip.
template <class Paged> void CollectPages(const Paged* paged, QList<QWidget*>& out) {
    for (int i = 0; i < paged->count(); ++i) Collect(paged->widget(i), out);
}

void Collect(QWidget* widget, QList<QWidget*>& out) {
    // Null arrives here from a scroll area that has no content widget.
    if (!widget || widget->isWindow()) return;
    if (IsPlainGroup(widget)) {
        CollectChildren(widget, out);
        return;
    }
    out.append(widget);
    // Controls that hold other controls; every other control is whole.
    if (qobject_cast<QGroupBox*>(widget) || widget->metaObject() == &QFrame::staticMetaObject) {
        // The frame test above is for the exact class: QSplitter, QStackedWidget and QScrollArea
        // derive from QFrame, and a cast would keep them from their own branches.
        CollectChildren(widget, out);
    } else if (auto* split = qobject_cast<QSplitter*>(widget)) {
        CollectPages(split, out);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        CollectPages(tabs, out);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        CollectPages(stack, out);
    } else if (auto* box = qobject_cast<QToolBox*>(widget)) {
        CollectPages(box, out);
    } else if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        // The content sits under the area's inner viewport, so it is fetched directly. If it is a
        // plain QWidget, only its controls are listed.
        Collect(area->widget(), out);
    }
}

const char* const kUndoableClasses[] = {"TextFieldUndo", "TextAreaUndo", "ComboBoxUndo"};

} // namespace

QList<QWidget*> ControlsOf(const QWidget* holder) {
    QList<QWidget*> controls;
    if (holder) CollectChildren(holder, controls);
    return controls;
}

bool IsControl(const QWidget* widget) {
    return widget && !widget->isWindow() && !IsInnerPart(widget) && !IsPlainGroup(widget);
}

QStringList Location(const QWidget* control) {
    QStringList location;
    if (!control) return location;
    // Climbs from the inside out and prepends, which puts the outermost first. A button in the
    // group box "Options" of a window titled "Setup" gives "Setup", "Options"; the button's own
    // name is not included.
    for (const QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (IsControl(p)) location.prepend(p->objectName());
    }
    location.prepend(control->window()->windowTitle());
    return location;
}

void RepaintForActivation(const QList<QWidget*>& controls) {
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        QWidget* control = controls.at(i);
        if (auto* canvas = qobject_cast<Framework::Canvas*>(control)) {
            canvas->Invalidate(!UniversalExtension::ControlClassMatchesVDL(canvas, QStringLiteral("UtilityButtonBar")));
        } else if (auto* list = qobject_cast<Framework::Listbox*>(control)) {
            list->viewport()->update();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
            // An item view draws its cells on the viewport, and updating the view itself would not
            // repaint them.
            view->viewport()->update();
        }
    }
}

void CheckOnOpen(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        // Adjusting comes first, so that the check sees the resulting height.
        WindowVDL::AdjustControlHeightForWin32VDL(control);
        WindowVDL::DebugCheckControlHeightsMacVDL(control);
    }
}

void ResetUndoHistories(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        for (const char* className : kUndoableClasses) {
            if (UniversalExtension::ControlClassMatchesVDL(control, QLatin1String(className))) {
                // Calling by name spares this code the classes' own types. The break then keeps a
                // control that matches several names from being reset more than once.
                QMetaObject::invokeMethod(control, "ResetHistory");
                break;
            }
        }
    }
}

} // namespace WindowControls
