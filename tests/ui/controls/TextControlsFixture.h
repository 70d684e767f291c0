#pragma once
// A shown, active window to type into, a speaker that records instead of
// speaking, and menu items named as the menu bar's Edit and Speech items.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "harness/EventWaits.h"
#include "platform/app/MenuItems.h"
#include "ui/controls/SpeechSynthesis.h"

// Records what the Speech commands asked for.
struct SpeechRecord {
    QStringList spoken;
    int stops = 0;
};

class RecordingSpeaker : public SpeechSynthesis::Speaker {
public:
    explicit RecordingSpeaker(std::shared_ptr<SpeechRecord> record) : mRecord(std::move(record)) {}
    void Speak(const QString& text) override { mRecord->spoken.append(text); }
    void Stop() override { ++mRecord->stops; }

private:
    std::shared_ptr<SpeechRecord> mRecord;
};

// Replacing text through the selection: the same cases hold for every
// text control.
struct ReplaceCase {
    const char* name;
    const char* text;
    const char* search;
    const char* replacement;
    bool all;
    const char* result;
};

inline const std::vector<ReplaceCase> kReplaceCases = {
    {"First", "abcb", "b", "xyz", false, "axyzcb"},
    {"Every", "banana", "a", "aa", true, "baanaanaa"},
    {"EveryIgnoringCase", "banana", "A", "aa", true, "baanaanaa"},
    {"Missing", "banana", "q", "z", true, "banana"},
    {"EmptySearch", "banana", "", "z", true, "banana"},
    {"EmptySearchFirst", "banana", "", "z", false, "banana"},
    {"ByNothing", "banana", "an", "", true, "ba"},
    {"AcrossLines", "one\ntwo\none", "one", "1", true, "1\ntwo\n1"},
};

template <class Control> void Replace(Control* control, const ReplaceCase& c) {
    if (c.all)
        control->StyleReplaceAll(QLatin1String(c.search), QLatin1String(c.replacement));
    else
        control->StyleReplace(QLatin1String(c.search), QLatin1String(c.replacement));
}

// Names parameterised tests after their case's name.
struct CaseName {
    template <class Info> std::string operator()(const Info& info) const { return info.param.name; }
};

// Counts the menus shown and hands the first to the chooser; any later one
// is closed.
class MenuWatch : public QObject {
public:
    explicit MenuWatch(std::function<void(QMenu*)> chooser) : mChooser(std::move(chooser)) {
        qApp->installEventFilter(this);
    }
    ~MenuWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() == QEvent::Show && menu && !menu->parentWidget()->inherits("QMenu")) {
            const bool first = ++shown == 1;
            QTimer::singleShot(50, menu, [this, menu, first] {
                if (first)
                    mChooser(menu);
                else
                    menu->close();
            });
        }
        return false;
    }

private:
    std::function<void(QMenu*)> mChooser;
};

class TextControls : public ::testing::Test {
protected:
    void SetUp() override {
        speech = std::make_shared<SpeechRecord>();
        SpeechSynthesis::SetSpeaker(std::make_unique<RecordingSpeaker>(speech));
        window = std::make_unique<QWidget>();
        window->resize(360, 240);
        layout = new QVBoxLayout(window.get());
        other = new QLineEdit(window.get());
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(other);
    }
    void TearDown() override {
        window.reset();
        items.clear();
    }

    // Adds the control to the window, shows the window active and gives the
    // control the focus.
    template <class Control> Control* Place(Control* control) {
        layout->insertWidget(0, control);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == window.get(); }));
        control->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(WaitFor([control] { return control->hasFocus(); }));
        return control;
    }

    // Menu items of the given names, registered as the menu bar registers
    // its own, all disabled.
    void MakeMenuItems(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto item = std::make_unique<QAction>();
            item->setObjectName(QLatin1String(name));
            item->setEnabled(false);
            Framework::MenuItems::Register(item.get());
            items.push_back(std::move(item));
        }
    }
    static bool Enabled(const char* name) {
        QAction* item = Framework::MenuItems::Item(QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        return item && item->isEnabled();
    }

    std::shared_ptr<SpeechRecord> speech;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
    std::vector<std::unique_ptr<QAction>> items;
};
