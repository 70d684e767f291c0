#pragma once
// Installs window commands that record the messages shown instead of
// opening windows.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "support/GlobalMethods.h"

struct ShownMessage {
    QString headline;
    QString explanation;
    bool modal = false;

    // The text as it was passed to GlobalMethods::MsgBoxVDL (line endings
    // made line feeds): the headline, a blank line and the explanation.
    QString Text() const {
        return explanation.isEmpty() ? headline : headline + QStringLiteral("\n\n") + explanation;
    }
};

class MessageCapture {
public:
    // Each message is kept in Shown() and handed to the observer, if any, as
    // it is shown.
    explicit MessageCapture(std::function<void(const ShownMessage&)> observer = {})
        : mShown(std::make_shared<QList<ShownMessage>>()) {
        GlobalMethods::SetWindowCommands(std::make_unique<Recorder>(mShown, std::move(observer)));
    }
    const QList<ShownMessage>& Shown() const { return *mShown; }

private:
    class Recorder : public GlobalMethods::WindowCommands {
    public:
        Recorder(std::shared_ptr<QList<ShownMessage>> shown,
                 std::function<void(const ShownMessage&)> observer)
            : mShown(std::move(shown)), mObserver(std::move(observer)) {}
        void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
            mShown->append({headline, explanation, modal});
            if (mObserver) mObserver(mShown->last());
        }
        void ShowAboutWindow() override {}
        void ShowPreferencesWindow() override {}
        void RebuildWindowMenu() override {}

    private:
        std::shared_ptr<QList<ShownMessage>> mShown;
        std::function<void(const ShownMessage&)> mObserver;
    };

    std::shared_ptr<QList<ShownMessage>> mShown;
};
