#pragma once
// The popup menu with tagged rows: a QComboBox whose rows carry a tag (the
// row's item data), selected by tag or by text with a fallback.
#include <QComboBox>
#include <QString>
#include <QVariant>
#include <cstdint>

class PopupMenuVDL : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenuVDL(QWidget* parent = nullptr);

    // The framework's row count and selection (-1 for none).
    std::int32_t ListCount() const { return count(); }
    std::int32_t ListIndex() const { return currentIndex(); }
    QVariant RowTag(std::int32_t row) const { return itemData(row); }

    // Appends a row with the tag.
    virtual void AddRowWithTagVDL(const QString& text, const QVariant& tag);

    // Selects the first row whose tag (byTag) or text equals the value. Tags
    // compare as the framework's values do: numbers by value whatever their
    // type, texts ignoring letter case; texts compare ignoring letter case.
    // With no match: searchFallback looks for the fallback the same way and
    // selects nothing when it is not found either; otherwise the fallback is
    // a row index, -2 (or any index outside the rows) selecting nothing.
    virtual void SetPopupSelectionVDL(const QVariant& value, bool byTag, const QVariant& fallback,
                                      bool searchFallback);

private:
    // The first row matching the value, or -1.
    int Find(const QVariant& value, bool byTag) const;
};
