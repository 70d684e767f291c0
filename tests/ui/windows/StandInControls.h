#pragma once
// Small stand-ins for the program's control classes that the window and
// pane classes recognise by class name, and the program's own controls
// where they exist. Each notes what it was asked to do in a journal shared
// by a test.
#include <QListWidget>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include "platform/widgets/Canvas.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/ComboBoxUndo.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"

using Journal = QStringList;

class CanvasVDL : public Framework::Canvas {
    Q_OBJECT
public:
    explicit CanvasVDL(QWidget* parent = nullptr) : Framework::Canvas(parent) {}
    Journal* journal = nullptr;
    void Invalidate(bool eraseBackground) override {
        if (journal) journal->append(objectName() + (eraseBackground ? QStringLiteral(":erase") : QStringLiteral(":keep")));
        Framework::Canvas::Invalidate(eraseBackground);
    }
};

class UtilityButtonBar : public CanvasVDL {
    Q_OBJECT
public:
    using CanvasVDL::CanvasVDL;
};

// The program's own icon canvas, noting its repaints.
class NotingIconCanvas : public ApplicationIconCanvas {
public:
    using ApplicationIconCanvas::ApplicationIconCanvas;
    Journal* journal = nullptr;
    void Invalidate(bool eraseBackground) override {
        if (journal) journal->append(objectName() + (eraseBackground ? QStringLiteral(":erase") : QStringLiteral(":keep")));
        ApplicationIconCanvas::Invalidate(eraseBackground);
    }
};

class TexturedButtonVDL : public CanvasVDL {
    Q_OBJECT
public:
    using CanvasVDL::CanvasVDL;
};

// The program's undoable text controls, noting their history resets.
class NotingTextField : public TextFieldUndo {
    Q_OBJECT
public:
    using TextFieldUndo::TextFieldUndo;
    Journal* journal = nullptr;
    Q_INVOKABLE void ResetHistory() {
        if (journal) journal->append(objectName() + QStringLiteral(":reset"));
        TextFieldUndo::ResetHistory();
    }
};

class NotingTextArea : public TextAreaUndo {
    Q_OBJECT
public:
    using TextAreaUndo::TextAreaUndo;
    Journal* journal = nullptr;
    Q_INVOKABLE void ResetHistory() {
        if (journal) journal->append(objectName() + QStringLiteral(":reset"));
        TextAreaUndo::ResetHistory();
    }
};

class NotingComboBox : public ComboBoxUndo {
    Q_OBJECT
public:
    using ComboBoxUndo::ComboBoxUndo;
    Journal* journal = nullptr;
    Q_INVOKABLE void ResetHistory() {
        if (journal) journal->append(objectName() + QStringLiteral(":reset"));
        ComboBoxUndo::ResetHistory();
    }
};

class SidebarListbox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
};

// A help button is a bevel button of its own class.
class HelpButtonVDL : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
};

class ImageWell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Makes a named control of the holder, noting into the journal where it can.
template <class T> T* MakeControl(QWidget* holder, const QString& name, Journal* journal = nullptr) {
    auto* control = new T(holder);
    control->setObjectName(name);
    if constexpr (requires { control->journal; }) control->journal = journal;
    return control;
}
