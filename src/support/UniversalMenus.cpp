/*
 * Builds menu items as actions parented to the menu, so they are destroyed with it, and keeps the
 * automatic enabling choice as a property because QAction has no field for it.
 */
#include "UniversalMenus.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "platform/app/Exceptions.h"

namespace UniversalExtension {

QAction* AddSeparatorVDL(QMenu* menu) {
    if (!menu) throw Framework::NilObjectException("The menu is missing");
    auto* item = new QAction(QStringLiteral("-"), menu);
    item->setSeparator(true);
    item->setProperty(kAutoEnableProperty, false);
    item->setEnabled(false);
    menu->addAction(item);
    return item;
}

QAction* AppendVDL(QMenu* menu, const QString& text, const QVariant& tag, bool enabled, const PictureVDL* icon,
                   bool checked, const QString& name, bool autoEnable) {
    if (!menu) throw Framework::NilObjectException("The menu is missing");
    auto* item = new QAction(menu);
    if (icon && icon->Pic()) item->setIcon(QIcon(QPixmap::fromImage(icon->Pic()->ToARGB())));
    item->setText(text);
    item->setData(tag);
    item->setEnabled(enabled);
    // The check state also decides whether the item can be checked at all, so one appended
    // unchecked shows no mark until it is made checkable.
    item->setCheckable(checked);
    item->setChecked(checked);
    item->setObjectName(name);
    item->setProperty(kAutoEnableProperty, autoEnable);
    menu->addAction(item);
    return item;
}

} // namespace UniversalExtension
