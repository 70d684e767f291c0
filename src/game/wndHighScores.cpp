#include "wndHighScores.h"

#include <QHeaderView>

#include "game/LocalPreferences.h"
#include "platform/text/UniversalExtension.h"
#include "ui/windows/WindowFonts.h"

namespace {

constexpr int kName = 0;
constexpr int kLevel = 1;
constexpr int kScore = 2;
constexpr int kRowHeight = 18;

// A row that sorts its Level and Score columns by the numbers themselves:
// the Score cell reads "4,210", whose leading number alone would be 4.
class ScoreRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : kScore;
        if (column == kLevel || column == kScore)
            return data(column, Qt::UserRole).toLongLong() < other.data(column, Qt::UserRole).toLongLong();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

void wndHighScores::Layout() { LayOutScoreDialog(QStringLiteral("High Scores"), QSize(382, 305)); }

void wndHighScores::_CreateControls0() {
    mScores = new QTreeWidget(this);
    mScores->setObjectName(QStringLiteral("lstScores"));
    mScores->setGeometry(10, 9, 362, 250);
    WindowFonts::Apply(mScores, QStringLiteral("SmallSystem"));
    mScores->setColumnCount(3);
    mScores->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Level"), QStringLiteral("Score")});
    // Level and Score sort highest first when their heading is first clicked.
    for (int column : {kLevel, kScore}) mScores->headerItem()->setData(column, Qt::InitialSortOrderRole, Qt::DescendingOrder);
    mScores->setRootIsDecorated(false);
    mScores->setItemsExpandable(false);
    mScores->setUniformRowHeights(true);
    mScores->setSelectionMode(QAbstractItemView::SingleSelection);
    mScores->setDragEnabled(false);
    mScores->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScores->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mScores->setAttribute(Qt::WA_MacShowFocusRect, false);
    QHeaderView* header = mScores->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(kName, 180);
    header->resizeSection(kLevel, 55);
    mScores->setSortingEnabled(true);
    mScores->sortByColumn(kScore, Qt::DescendingOrder);

    MakeDoneButton(QRect(300, 272, 69, 20), &wndHighScores::btnDone_Action);
    setTabOrder(mScores, btnDone());
}

void wndHighScores::ReloadHighScores() {
    mScores->scrollToTop();
    mScores->clear();
    QList<QTreeWidgetItem*> rows;
    for (const auto& record : LocalPreferences::xHighScores()) {
        auto* row = new ScoreRow(QStringList{record->Name, UniversalExtension::ToStringVDL(record->LevelID, false),
                                             UniversalExtension::ToStringVDL(record->Score, true)});
        row->setData(kLevel, Qt::UserRole, record->LevelID);
        row->setData(kScore, Qt::UserRole, record->Score);
        row->setSizeHint(kName, QSize(0, kRowHeight));
        rows.append(row);
    }
    mScores->addTopLevelItems(rows);
    mScores->sortByColumn(kScore, Qt::DescendingOrder);
}

void wndHighScores::btnDone_Action() { close(); }
