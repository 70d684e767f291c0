#include "PopupMenuVDL.h"

#include "platform/text/TextConversion.h"

namespace {

bool IsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool SameValue(const QVariant& a, const QVariant& b) {
    if (IsNumber(a) && IsNumber(b)) return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

} // namespace

PopupMenuVDL::PopupMenuVDL(QWidget* parent) : QComboBox(parent) {}

void PopupMenuVDL::AddRowWithTagVDL(const QString& text, const QVariant& tag) {
    addItem(text);
    setItemData(count() - 1, tag);
}

int PopupMenuVDL::Find(const QVariant& value, bool byTag) const {
    const QString text = value.toString();
    for (int row = 0; row < count(); ++row) {
        const bool match = byTag ? SameValue(itemData(row), value)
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
    setCurrentIndex(row);
}
