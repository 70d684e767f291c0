// Style, toolbar, window file and undo reset of a window.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "QtPrinters.h"
#include "WindowTestFixture.h"
#include "prefs/CorePreferences.h"
#include "ui/windows/WindowStyle.h"

namespace {

using Settings = Windows;

// --- Style ---

TEST_F(Settings, ClearingResizableLeavesTheOtherBits) {
    // The limits are set in the layout, so the window knows them before its resizing is switched
    // off and on.
    TestWindow* w = Made([](TestWindow* t) {
        t->setMinimumSize(100, 80);
        t->resize(300, 200);
    });
    // 15 is 8 + 4 + 2 + 1. The tests in this file show 8 going with resizing, 4 with the minimise
    // box and 2 with the close box; the maximise box has no bit here.
    ASSERT_EQ(w->StyleMask(), 15u);
    EXPECT_TRUE(w->ResizeableVDL());
    w->SetResizeableVDL(false);
    EXPECT_EQ(w->StyleMask(), 7u);
    EXPECT_FALSE(w->ResizeableVDL());
    EXPECT_TRUE(w->HasCloseBoxVDL() && w->HasMinimizeBoxVDL());
    // Resizing is ruled out by setting both limits to the current size, which overwrites the
    // laid-out minimum of 100 by 80.
    EXPECT_EQ(w->minimumSize(), QSize(300, 200)) << "the window system offers no resizing";
    EXPECT_EQ(w->maximumSize(), QSize(300, 200));
    w->SetResizeableVDL(true);
    EXPECT_EQ(w->StyleMask(), 15u);
    // The laid-out minimum has to be kept aside while the size is fixed, or it could not return
    // here.
    EXPECT_EQ(w->minimumSize(), QSize(100, 80)) << "the laid-out limits are back";
    EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(Settings, AFixedSizeWindowCanStillBeSizedByTheProgram) {
    TestWindow* w = Made([](TestWindow* t) {
        t->Resizeable = false;
        t->resize(475, 106);
    });
    ASSERT_FALSE(w->ResizeableVDL());
    // Qt holds a widget within its limits, so a plain resize would be pushed back to 106. The
    // limits have to move along with the new height.
    w->SetHeight(131);
    EXPECT_EQ(w->Height(), 131);
    EXPECT_EQ(w->maximumSize(), QSize(475, 131)) << "still fixed";
    w->PositionWindowStrVDL(QString(), QString(), QStringLiteral("500"), QString());
    // Read without waiting for the completion: the width must be in force when the call returns.
    EXPECT_EQ(w->Width(), 500);
}

TEST_F(Settings, TheLaidOutBoxesMakeTheFirstStyle) {
    // New() stops short of Constructor(), so this is the state between layout and setup.
    TestWindow* w = New([](TestWindow* t) {
        t->CloseBox = false;
        t->MaximizeButton = false;
    });
    EXPECT_EQ(w->StyleMask(), 0u);
    EXPECT_FALSE(w->HasMaximizeBoxVDL()) << "no native window yet";
    EXPECT_FALSE(w->ResizeableVDL());
    // Called too early on purpose: before Constructor() the setters must not change the laid-out
    // boxes, which are both false.
    w->SetHasCloseBoxVDL(true);
    w->SetHasMaximizeBoxVDL(true);
    w->Constructor();
    // 15 without the 2 of the close box. The missing maximise box does not show in the number and
    // is checked separately.
    EXPECT_EQ(w->StyleMask(), 13u) << "the early setters did nothing";
    EXPECT_FALSE(w->HasCloseBoxVDL());
    EXPECT_FALSE(w->HasMaximizeBoxVDL());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

TEST_F(Settings, ChangingTheBoxesOfAShownWindowKeepsItShown) {
    TestWindow* w = Made();
    w->setGeometry(120, 90, 300, 200);
    w->Show();
    ASSERT_TRUE(WaitExposed(w));
    // Qt hides a widget when its window flags are set anew, so the window has to be shown again
    // for the change to go unnoticed.
    w->SetHasCloseBoxVDL(false);
    EXPECT_FALSE(w->HasCloseBoxVDL());
    EXPECT_EQ(w->StyleMask(), 13u);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(w->isVisible());
    w->SetHasMaximizeBoxVDL(false);
    EXPECT_FALSE(w->HasMaximizeBoxVDL());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->isVisible());
    w->SetHasMinimizeBoxVDL(false);
    // Down from 13 by the 4 of the minimise box; taking away the maximise box in between left the
    // mask as it was.
    EXPECT_EQ(w->StyleMask(), 9u);
    EXPECT_EQ(w->geometry().size(), QSize(300, 200));
}

TEST_F(Settings, FrameTypesBecomeKindsOfWindow) {
    EXPECT_EQ(Made([](TestWindow* t) { t->Frame = WindowStyle::FrameFloating; })->windowType(), Qt::Tool);
    TestWindow* global = Made([](TestWindow* t) { t->Frame = WindowStyle::FrameGlobalFloating; });
    EXPECT_EQ(global->windowType(), Qt::Tool);
    // The window type is the same as for a plain floating window; this hint is the difference
    // checked.
    EXPECT_TRUE(global->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Made([](TestWindow* t) { t->Frame = WindowStyle::FrameMovableModal; })->windowType(), Qt::Dialog);
    EXPECT_EQ(Made()->windowType(), Qt::Window);
}

TEST_F(Settings, AModalKindShownPlainlyBlocksTheOthersWithoutWaiting) {
    TestWindow* dialog = Made([](TestWindow* t) { t->Frame = WindowStyle::FrameMovableModal; });
    dialog->resize(200, 100);
    dialog->Show();
    // Show() does not run an event loop of its own for a modal kind. If it did, the test would
    // hang here with nobody to close the dialog.
    EXPECT_TRUE(dialog->isVisible()) << "returned at once, shown";
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    TestWindow* document = Made();
    document->resize(200, 100);
    document->Show();
    // Modality comes from the window's own frame type and does not pass to windows shown later.
    EXPECT_EQ(document->windowModality(), Qt::NonModal);
}

TEST_F(Settings, ShowingShowsWithOrWithoutBringingForward) {
    TestWindow* a = Made();
    a->resize(100, 100);
    // The argument says whether to bring the window forward. Just the visibility is checked here,
    // which must not depend on it.
    a->Show(false);
    EXPECT_TRUE(a->isVisible());
    TestWindow* b = Made();
    b->resize(100, 100);
    b->Show(true);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(a->isVisible());
    b->Win32BringSelfForemostVDL();
    EXPECT_TRUE(b->isVisible());
}

// --- Toolbar ---

TEST_F(Settings, WithoutAToolbarBothModesReadZeroAndStayZero) {
    TestWindow* w = Made();
    EXPECT_EQ(w->GetToolbarVDL(), nullptr);
    // With no toolbar to act on, the values are dropped and not kept for later, so both getters go
    // on giving 0.
    w->SetToolbarViewModeVDL(2);
    w->SetToolbarViewSizeVDL(2);
    EXPECT_EQ(w->ToolbarViewModeVDL(), 0);
    EXPECT_EQ(w->ToolbarViewSizeVDL(), 0);
}

TEST_F(Settings, ToolbarModesPassThroughUnchanged) {
    // The second function adds the controls. The button comes before the toolbars and a second
    // toolbar after, so the toolbar found has to be the first of its type, not the first control.
    TestWindow* w = Made({}, [](TestWindow* t) {
        MakeControl<QPushButton>(t, QStringLiteral("btn"));
        MakeControl<QToolBar>(t, QStringLiteral("tbFirst"));
        MakeControl<QToolBar>(t, QStringLiteral("tbSecond"));
    });
    QToolBar* toolbar = w->GetToolbarVDL();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("tbFirst"));

    // Zero is tried last, after other styles have been applied, so it has to be written to the
    // toolbar like the rest.
    const struct {
        std::int32_t mode;
        Qt::ToolButtonStyle style;
    } modes[] = {{1, Qt::ToolButtonTextUnderIcon}, {2, Qt::ToolButtonIconOnly}, {3, Qt::ToolButtonTextOnly},
                 {0, Qt::ToolButtonFollowStyle}};
    for (const auto& m : modes) {
        w->SetToolbarViewModeVDL(m.mode);
        EXPECT_EQ(w->ToolbarViewModeVDL(), m.mode);
        EXPECT_EQ(toolbar->toolButtonStyle(), m.style) << m.mode;
    }
    w->SetToolbarViewSizeVDL(1);
    EXPECT_EQ(w->ToolbarViewSizeVDL(), 1);
    const QSize regular = toolbar->iconSize();
    w->SetToolbarViewSizeVDL(2);
    EXPECT_EQ(w->ToolbarViewSizeVDL(), 2);
    // Compared with the size taken under mode 1, not with a fixed number of pixels, as icon sizes
    // depend on the style.
    EXPECT_LT(toolbar->iconSize().width(), regular.width()) << "small icons are smaller";
    w->SetToolbarViewModeVDL(7);
    // The number is stored without a range check, so code that reads it must expect values outside
    // 0 to 3.
    EXPECT_EQ(w->ToolbarViewModeVDL(), 7) << "an unknown mode reads back as given";

    // The geometry preferences save what the window reports.
    w->SetToolbarViewModeVDL(2);
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("WindowTest"), w, 0, true, 0));
    const WindowPrefs saved = CorePreferences::GetPrefsWindowValue(QStringLiteral("WindowTest"));
    EXPECT_EQ(saved.ToolbarViewMode, 2);
    // Still the 2 set before the unknown mode was tried; saving a window records both toolbar
    // values along with its geometry.
    EXPECT_EQ(saved.ToolbarViewSize, 2);
}

// --- Window file ---

TEST_F(Settings, TheWindowFileIsTheOneGivenUnlessResolvedByThePlatform) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    // The file has to exist for the rename below. The unnamed QFile closes it again at the end of
    // this statement.
    QFile(path).open(QIODevice::WriteOnly);
    TestWindow* w = Made();
    EXPECT_FALSE(w->GetWindowFileVDL().has_value()) << "never given one";

    w->SetWindowFileVDL(QFileInfo(path));
    EXPECT_EQ(w->windowFilePath(), QFileInfo(path).absoluteFilePath()) << "shown as the window's file";
    // Renamed behind the window's back: the path it was given stays, even though no file is there
    // any more.
    ASSERT_TRUE(QFile::rename(path, dir.filePath(QStringLiteral("moved.txt"))));
    ASSERT_TRUE(w->GetWindowFileVDL().has_value());
    EXPECT_EQ(w->GetWindowFileVDL()->absoluteFilePath(), QFileInfo(path).absoluteFilePath()) << "the file given last";

    // Resolving asks the window for its file as it stands now.
    w->setWindowFilePath(dir.filePath(QStringLiteral("moved.txt")));
    // The preference chooses the source at each call: on, the answer is the window's current
    // windowFilePath(), moved.txt; off, it is the file last passed to SetWindowFileVDL(),
    // notes.txt. Neither replaces the other.
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), true));
    EXPECT_EQ(w->GetWindowFileVDL()->absoluteFilePath(), QFileInfo(dir.filePath(QStringLiteral("moved.txt"))).absoluteFilePath());
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), false));
    EXPECT_EQ(w->GetWindowFileVDL()->absoluteFilePath(), QFileInfo(path).absoluteFilePath());

    // Clears both at once, the remembered file and the path Qt holds for the window.
    w->SetWindowFileVDL(std::nullopt);
    EXPECT_FALSE(w->GetWindowFileVDL().has_value());
    EXPECT_TRUE(w->windowFilePath().isEmpty());
}

// --- Undo reset ---

TEST_F(Settings, UndoResetReachesTheUndoableControlsInOrder) {
    // Seven controls, four of which can undo and write to the journal; the plain ones stand
    // between them to show that they are passed over.
    TestWindow* w = Made({}, [this](TestWindow* t) {
        MakeControl<TextFieldUndo>(t, QStringLiteral("txtName"), &journal);
        MakeControl<QLineEdit>(t, QStringLiteral("txtPlain"));
        MakeControl<QPushButton>(t, QStringLiteral("btnPush"));
        MakeControl<QToolButton>(t, QStringLiteral("btnBevel"));
        MakeControl<TextAreaUndo>(t, QStringLiteral("txtNotes"), &journal);
        MakeControl<ComboBoxUndo>(t, QStringLiteral("cboKind"), &journal);
        MakeControl<TextFieldUndo>(t, QStringLiteral("txtMail"), &journal);
    });
    journal.clear();
    w->ResetUndo();
    // The order is the one in which the controls were made, across the different undoable types.
    EXPECT_EQ(journal, (QStringList{"txtName:reset", "txtNotes:reset", "cboKind:reset", "txtMail:reset"}));
    EXPECT_EQ(w->ControlCount(), 7);
    // Indexes start at 0 and count controls of every type, so 3 is the fourth one made. Index 7 is
    // one past the end and gives a null pointer.
    EXPECT_EQ(w->Control(3)->objectName(), QStringLiteral("btnBevel"));
    EXPECT_EQ(w->Control(7), nullptr);
}

} // namespace
