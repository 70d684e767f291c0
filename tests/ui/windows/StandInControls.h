#pragma once
// Small stand-ins for the program's control classes that the window and
// pane classes recognise by class name, and the program's own controls in
// a form that notes what it was asked to do in a journal shared by a test.
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include "platform/widgets/Canvas.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/CanvasVDL.h"
#include "ui/controls/ComboBoxUndo.h"
#include "ui/controls/SidebarListbox.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/controls/TexturedButtonVDL.h"
#include "ui/controls/UtilityButtonBar.h"

using Journal = QStringList;

// A control of the program's that notes its repaint requests.
template <class T> class Noting : public T {
public:
    using T::T;
    Journal* journal = nullptr;
    void Invalidate(bool eraseBackground) override {
        if (journal) journal->append(this->objectName() + (eraseBackground ? QStringLiteral(":erase") : QStringLiteral(":keep")));
        T::Invalidate(eraseBackground);
    }
};

// The program's own icon canvas, noting its repaints.
using NotingIconCanvas = Noting<ApplicationIconCanvas>;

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

// The custom-drawn and the undoable text controls are made in their
// noting form.
template <class T> struct MadeAs {
    using type = T;
};
template <> struct MadeAs<CanvasVDL> {
    using type = Noting<CanvasVDL>;
};
template <> struct MadeAs<UtilityButtonBar> {
    using type = Noting<UtilityButtonBar>;
};
template <> struct MadeAs<TexturedButtonVDL> {
    using type = Noting<TexturedButtonVDL>;
};
template <> struct MadeAs<TextFieldUndo> {
    using type = NotingTextField;
};
template <> struct MadeAs<TextAreaUndo> {
    using type = NotingTextArea;
};
template <> struct MadeAs<ComboBoxUndo> {
    using type = NotingComboBox;
};

// Makes a named control of the holder, noting into the journal where it can.
template <class T> T* MakeControl(QWidget* holder, const QString& name, Journal* journal = nullptr) {
    auto* control = new typename MadeAs<T>::type(holder);
    control->setObjectName(name);
    if constexpr (requires { control->journal; }) control->journal = journal;
    return control;
}
