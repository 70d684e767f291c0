#pragma once
// The preferences window in the running program: the shipped pictures and
// tunes, settings in folders of their own, the program wired as it wires
// itself, and window commands that make the real preferences window but
// write down messages instead of showing them.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "app/App.h"
#include "app/AppWindowCommands.h"
#include "app/ProgramWiring.h"
#include "app/StartupSystem.h"
#include "app/wndPreferences.h"
#include "game/CoreEngine.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/EventWaits.h"
#include "harness/TestEnvironment.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "support/GlobalMethods.h"

struct Told {
    QString headline;
    QString explanation;
};

class PreferencesWindow : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        Framework::Paths::SetSupportFolder(TestEnvironment::SourceDir() + QStringLiteral("/resources"));
        mApp = std::make_unique<App>(std::make_unique<DesktopStartupSystem>());
        ProgramWiring::Wire(*mApp);
        CorePreferences::Load();
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(7u));
        GlobalMethods::SetWindowCommands(std::make_unique<Commands>(mTold));
    }
    void TearDown() override {
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mApp.reset();
        CorePreferencesFixture::TearDown();
    }

    // Opens the window as the Preferences command does.
    static wndPreferences* Opened() {
        GlobalMethods::ShowPreferencesWindow(false);
        return wndPreferences::Find();
    }
    // Closes the open window (storing its record) and opens a new one.
    static wndPreferences* Reopened() {
        if (wndPreferences* w = wndPreferences::Find()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Opened();
    }
    static int PreferencesWindows() {
        int count = 0;
        for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
            count += qobject_cast<wndPreferences*>(WindowVDL::Window(i)) != nullptr;
        return count;
    }

    static QAction* Button(wndPreferences* w, const char* name) {
        for (QAction* a : w->xToolbar()->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    // A click on the toolbar button, as the player makes it.
    static void ClickButton(wndPreferences* w, const char* name) {
        QAction* action = Button(w, name);
        ASSERT_NE(action, nullptr) << name;
        QWidget* button = w->xToolbar()->widgetForAction(action);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QStringList ButtonNames(wndPreferences* w) {
        QStringList names;
        for (QAction* a : w->xToolbar()->actions()) names << a->objectName();
        return names;
    }
    static QString Pushed(wndPreferences* w) {
        QStringList pushed;
        for (QAction* a : w->xToolbar()->actions())
            if (a->isChecked()) pushed << a->objectName();
        return pushed.join(u',');
    }
    // The height of the page area: the window below its menu bar and toolbar.
    static int PageHeight(wndPreferences* w) { return w->height() - w->panMain()->y(); }

    std::shared_ptr<QList<Told>> mTold = std::make_shared<QList<Told>>();
    std::unique_ptr<App> mApp;

private:
    class Commands : public AppWindowCommands {
    public:
        explicit Commands(std::shared_ptr<QList<Told>> told) : mTold(std::move(told)) {}
        void ShowMessage(const QString& headline, const QString& explanation, bool) override {
            mTold->append({headline, explanation});
        }

    private:
        std::shared_ptr<QList<Told>> mTold;
    };
};
