#pragma once
// A sidebar list in a window, rows 20 points high, with its protected
// handlers open to the tests and a clock stepped in ticks.
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "ControlsKit.h"
#include "harness/FakeClock.h"
#include "ui/controls/SidebarListbox.h"

class ProbeList : public SidebarListbox {
public:
    using SidebarListbox::Event_CellClick;
    using SidebarListbox::Event_CompareRows;
    using SidebarListbox::Event_DragReorderRows;
    using SidebarListbox::Event_DragRow;
    using SidebarListbox::Event_KeyDown;
    using SidebarListbox::SidebarListbox;
};

class Sidebar : public ::testing::Test {
protected:
    static constexpr int kRowHeight = 20;

    void SetUp() override {
        list = new ProbeList(&window);
        list->setGeometry(0, 0, 300, 200);
        list->SetDefaultRowHeight(kRowHeight);
        list->SetColumnWidths(QStringLiteral("120,80,100"));
        list->SetClock(clock);
        QObject::connect(list, &SidebarListbox::Change, [this] { changes.append(list->ListIndex()); });
        window.resize(300, 200);
        window.show();
    }

    // Rows of one text each; a name starting with "#" is a header row.
    void Fill(const QStringList& names) {
        for (const QString& name : names) {
            if (name.startsWith(u'#'))
                list->AddRowSmartVDL(name.mid(1), true, QVariant(), nullptr, 0);
            else
                list->AddRow({name});
        }
    }
    // Three scores under the headings "Name", "Level" and "Score", all
    // selected, in a list that lets several rows be selected and dragged.
    void FillScoresAllSelected() {
        list->SetColumnCount(3);
        list->SetHasHeading(true);
        list->SetHeading(0, QStringLiteral("Name"));
        list->SetHeading(1, QStringLiteral("Level"));
        list->SetHeading(2, QStringLiteral("Score"));
        list->AddRowWithColumnsVDL({QStringLiteral("Ann"), QStringLiteral("3"), QStringLiteral("1,200")});
        list->AddRowWithColumnsVDL({QStringLiteral("Bo"), QStringLiteral("2"), QStringLiteral("900")});
        list->AddRowWithColumnsVDL({QStringLiteral("Cy"), QStringLiteral("1"), QStringLiteral("40")});
        list->SetSelectionType(1);
        list->SetEnableDrag(true);
        for (int row = 0; row < 3; ++row)
            list->SetSelected(row, true);
    }
    // The list's rows' first cells.
    QStringList Rows() const {
        QStringList rows;
        for (int r = 0; r < list->ListCount(); ++r)
            rows.append(list->Cell(r, 0));
        return rows;
    }
    // The middle of a row, in the list's points.
    static QPoint RowPoint(int row, int x = 60) { return QPoint(x, row * kRowHeight + kRowHeight / 2); }

    QWidget window;
    ProbeList* list = nullptr;
    std::shared_ptr<FakeClock> clock = FakeClock::AtTick(6000);
    QList<int> changes;
};
