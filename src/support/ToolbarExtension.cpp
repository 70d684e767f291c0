/*
 * Builds toolbar buttons as actions owned by the toolbar and finds them again through the style
 * stored on them. AddButtonVDL settles the style for the running system first, because that
 * decides which kind of action is created, and stores the settled style instead of the requested
 * one. SetPushedByNameVDL relies on that stored style to pick out the toggle buttons.
 */
#include "ToolbarExtension.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidget>
#include <QWidgetAction>

#include "platform/app/Exceptions.h"
#include "platform/system/SystemLog.h"
#include "platform/text/UniversalExtension.h"
#include "support/GlobalMethods.h"

namespace ToolbarExtension {
namespace {

const QWidget* RequireWindow(const QToolBar* toolbar) {
    // The parent is tested because window() on a toolbar without one answers the toolbar itself,
    // not null.
    if (!toolbar) throw Framework::NilObjectException("The toolbar is missing");
    if (!toolbar->parentWidget()) throw Framework::NilObjectException("The toolbar is in no window");
    return toolbar->window();
}

// A widget that takes whatever room the toolbar has left.
QWidgetAction* FlexibleSpaceAction(QToolBar* toolbar) {
    auto* action = new QWidgetAction(toolbar);
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The action takes ownership of the spacer here, which is why the spacer is made without a
    // parent.
    action->setDefaultWidget(spacer);
    return action;
}

} // namespace

Framework::PicturePtr ToolbarPictureVDL(const PictureVDL& pair, float backingScaleFactor) {
    return backingScaleFactor == 2.0f ? pair.Pic2x() : pair.Pic();
}

QAction* AddButtonVDL(QToolBar* toolbar, const QString& name, const QString& caption, const QVariant& tag,
                      const PictureVDL* icon, std::int32_t style, bool enabled, bool pushed) {
    if (!toolbar) throw Framework::NilObjectException("The toolbar is missing");
    QIcon image;
    const bool setIcon = icon != nullptr;
    if (setIcon) {
        const float factor = UniversalExtension::BackingScaleFactorVDL(RequireWindow(toolbar));
        if (const Framework::PicturePtr member = ToolbarPictureVDL(*icon, factor)) {
            QPixmap pixmap = QPixmap::fromImage(member->ToARGB());
            // The ratio is 2.0 only when the larger picture is a separate one: 64 pixels then take
            // up 32 points. If the pair answers the same picture for both members, it keeps ratio
            // 1.0 and its full size.
            pixmap.setDevicePixelRatio(factor == 2.0f && member != icon->Pic() ? 2.0 : 1.0);
            image = QIcon(pixmap);
        }
    }

    const bool modernSystem = GlobalMethods::IsAtLeastOS(0x1070);
    std::int32_t effective = PlainButton;
    if (style == ToggleButton && !modernSystem) effective = PlainButton;
    else if (style == Separator && modernSystem) effective = FlexibleSpace;
    else effective = style;

    QAction* button = effective == FlexibleSpace ? FlexibleSpaceAction(toolbar) : new QAction(toolbar);
    button->setObjectName(name);
    button->setText(caption);
    button->setData(tag);
    if (setIcon) button->setIcon(image);
    button->setProperty(kStyleProperty, effective);
    if (effective == Separator) button->setSeparator(true);
    if (effective == ToggleButton) {
        button->setCheckable(true);
        button->setChecked(pushed);
    }
    button->setEnabled(enabled);
    toolbar->addAction(button);
    return button;
}

void SetPushedByNameVDL(QToolBar* toolbar, const QString& name, bool pushed) {
    if (!toolbar) throw Framework::NilObjectException("The toolbar is missing");
    bool found = false;
    for (QAction* item : toolbar->actions()) {
        const QVariant style = item->property(kStyleProperty);
        if (!style.isValid() || style.toInt() != ToggleButton) continue;
        const bool match = item->objectName().compare(name, Qt::CaseInsensitive) == 0;
        // Toggle buttons that do not match are released even when pushed is false or no button has
        // the name.
        item->setChecked(match && pushed);
        found = found || match;
    }
    if (!found) Framework::SystemLog::Write(QStringLiteral("Failed to push toolbar button with name: ") + name);
}

bool IsCustomizableVDL(const QToolBar* toolbar) {
    // Called only for its exceptions; the window it answers is not needed.
    RequireWindow(toolbar);
    return false;
}

bool VisibleVDL(const QToolBar* toolbar) {
    const QWidget* window = RequireWindow(toolbar);
    return toolbar->isVisibleTo(window);
}

} // namespace ToolbarExtension
