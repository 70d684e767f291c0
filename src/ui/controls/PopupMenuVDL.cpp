/*
 * Fills a combo box with tagged rows and selects one by text or tag, turning to a fallback value
 * or row index when the first search fails.
 */
#include "PopupMenuVDL.h"

#include "platform/text/TextConversion.h"
#include "ui/controls/ListValues.h"

PopupMenuVDL::PopupMenuVDL(QWidget* parent) : QComboBox(parent) {}

void PopupMenuVDL::AddRowWithTagVDL(const QString& text, const QVariant& tag) {
    addItem(text);
    // Relies on addItem having appended, so the new row is the last.
    setItemData(count() - 1, tag);
}

int PopupMenuVDL::Find(const QVariant& value, bool byTag) const {
    const QString text = value.toString();
    for (int row = 0; row < count(); ++row) {
        // Text matches ignore case; the first match wins.
        const bool match = byTag ? ListValues::VariantsEqual(itemData(row), value)
                                 : QString::compare(itemText(row), text, Qt::CaseInsensitive) == 0;
        if (match) return row;
    }
    return -1;
}

void PopupMenuVDL::SetPopupSelectionVDL(const QVariant& value, bool byTag, const QVariant& fallback,
                                        bool searchFallback) {
    int row = Find(value, byTag);
    if (row < 0) {
        if (searchFallback) {
            row = Find(fallback, byTag);
        } else {
            // An index outside the rows selects nothing rather than failing.
            row = Framework::ToInt32(fallback.toDouble());
            if (row < 0 || row >= count()) row = -1;
        }
    }
    // Still -1 if the fallback failed too, which clears the selection.
    setCurrentIndex(row);
}
