#pragma once
// Small stand-ins for the program's control classes that the window and
// pane classes recognise by class name. Each notes what it was asked to do
// in a journal shared by a test.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include "platform/widgets/Canvas.h"
#include "ui/controls/ApplicationIconCanvas.h"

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

class TextFieldUndo : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    Journal* journal = nullptr;
    Q_INVOKABLE void ResetHistory() {
        if (journal) journal->append(objectName() + QStringLiteral(":reset"));
    }
};

class TextAreaUndo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    Journal* journal = nullptr;
    Q_INVOKABLE void ResetHistory() {
        if (journal) journal->append(objectName() + QStringLiteral(":reset"));
    }
};

class ComboBoxUndo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    Journal* journal = nullptr;
    Q_INVOKABLE void ResetHistory() {
        if (journal) journal->append(objectName() + QStringLiteral(":reset"));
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
