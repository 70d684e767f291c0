#pragma once
// A control of its own small class inside the window that embeds it: the
// control as it is, plus the window that holds it and its index in a
// control set (-1: in none). The window attaches it with _SetWindow and
// _SetIndex once it has made it.
#include <QPointer>
#include <QWidget>
#include <cstdint>

template <class Parent> class EmbeddedControl : public Parent {
public:
    using Parent::Parent;

    std::int32_t Index = -1;

    void _SetWindow(QWidget* window) { ownerWindow = window; }
    // The window that holds the control; nullptr before it is attached or
    // once that window is gone.
    QWidget* Window() const { return ownerWindow; }
    std::int32_t _Index() const { return Index; }
    void _SetIndex(std::int32_t index) { Index = index; }

private:
    // Weak: the window owns the control, not the other way round.
    QPointer<QWidget> ownerWindow;
};
