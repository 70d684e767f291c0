/*
 * Creates test windows, keeps track of them and destroys them when the test ends. The window
 * helpers build on one another: a bare window is wired to the shared journal and its callbacks,
 * then constructed, then optionally sized and shown. Each window is recorded on creation, so
 * teardown can first silence the handlers, then delete what is left, and last let the base fixture
 * flush deferred deletions.
 */
#pragma once
// Windows made for one test and discarded after it.
#include <QAction>
#include <memory>

#include "TestWindows.h"
#include "WindowsFixture.h"
#include "platform/app/MenuItems.h"

class Windows : public WindowsFixture {
protected:
    void TearDown() override {
        // The handlers a test installed may refer to its own variables, gone by now.
        for (const QPointer<TestWindow>& w : mMade) {
            if (!w) continue;
            w->onRaise = {};
            for (TestPane* pane : w->findChildren<TestPane*>()) pane->onRaise = {};
        }
        // A window the test has already destroyed reads as null through its QPointer, and deleting
        // null does nothing.
        for (const QPointer<TestWindow>& w : mMade) delete w.data();
        WindowsFixture::TearDown();
    }

    // Leaves Constructor uncalled, so a test can still change the window before it runs. Made is
    // the variant that calls it.
    TestWindow* New(std::function<void(TestWindow*)> layout = {}, std::function<void(TestWindow*)> controls = {}) {
        auto* w = new TestWindow;
        w->journal = &journal;
        w->layout = std::move(layout);
        w->controls = std::move(controls);
        mMade.append(w);
        return w;
    }
    TestWindow* Made(std::function<void(TestWindow*)> layout = {}, std::function<void(TestWindow*)> controls = {}) {
        TestWindow* w = New(std::move(layout), std::move(controls));
        w->Constructor();
        return w;
    }
    // A shown floating window of the frame type.
    TestWindow* Floater(std::int32_t frame) {
        TestWindow* w = Made([frame](TestWindow* t) { t->Frame = frame; });
        w->setObjectName(QStringLiteral("floater%1").arg(w->Handle()));
        w->resize(120, 80);
        w->Show();
        return w;
    }
    // The caller owns the action: it is registered by raw pointer and dies with the returned
    // unique_ptr, so keep that for as long as the item is needed.
    static std::unique_ptr<QAction> MenuItem(const char* name, bool enabled) {
        auto item = std::make_unique<QAction>(QLatin1String(name));
        item->setObjectName(QLatin1String(name));
        item->setEnabled(enabled);
        Framework::MenuItems::Register(item.get());
        return item;
    }

    Journal journal;

private:
    QList<QPointer<TestWindow>> mMade;
};

