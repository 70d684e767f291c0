#pragma once
// The base class of every embeddable pane: a group of controls placed in a
// window. Like a window it checks its controls when it opens, follows its
// window's activation (repainting its custom-drawn controls and list boxes)
// and resets the undo history of its text controls on request.
//
// A pane opens once: with the window that holds it (before that window's
// own Open) or, when it joins a window that is already open, when it is
// first shown. Opening counts the pane as active whatever its window's state.
//
// Events follow the window class's pattern: Event_Name does the class's own
// work, then RaiseName emits the signal of that name; a subclass handles an
// event by overriding RaiseName. A pane is never resized by the user
// directly, so every change of its size raises Resized.
#include <QWidget>
#include <cstdint>

class WindowVDL;

class ContainerVDL : public QWidget {
    Q_OBJECT
public:
    explicit ContainerVDL(QWidget* parent = nullptr);

    // Whether the pane counts its window as active.
    bool isActive = false;

    std::int32_t ControlCount() const;
    QWidget* Control(std::int32_t index) const;

    virtual void Event_Deactivate();
    virtual void Event_Activate();
    virtual void Event_Resized();
    virtual void Event_Resizing();
    // The control checks, Open, then active: Activate and the repaint.
    virtual void Event_Open();
    virtual void ResetUndo();
    virtual void ActivateDeactivate();
    // Counts the pane as active; no event, no repaint.
    virtual void PerformActivation();

signals:
    void Open();
    void Activate();
    void Deactivate();
    void Resizing();
    void Resized();

protected:
    virtual void RaiseOpen() { emit Open(); }
    virtual void RaiseActivate() { emit Activate(); }
    virtual void RaiseDeactivate() { emit Deactivate(); }
    virtual void RaiseResizing() { emit Resizing(); }
    virtual void RaiseResized() { emit Resized(); }

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class WindowVDL;
    // Opens the panes it holds, then itself; once.
    void OpenOnce();
    bool mOpened = false;
};
