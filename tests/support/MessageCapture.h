/*
 * The constructor hands a Recorder to GlobalMethods, and messages shown from then on are appended
 * to a list that Shown() reads in order. GlobalMethods owns the recorder and nothing here takes it
 * back, so it can outlive the capture; the list is held by shared pointer on both sides for that
 * reason.
 */
#pragma once
// Installs window commands that record the messages shown instead of
// opening windows.
#include <QList>
#include <QString>
#include <memory>

#include "support/GlobalMethods.h"

struct ShownMessage {
    QString headline;
    QString explanation;
    bool modal = false;
};

class MessageCapture {
public:
    MessageCapture() : mShown(std::make_shared<QList<ShownMessage>>()) {
        GlobalMethods::SetWindowCommands(std::make_unique<Recorder>(mShown));
    }
    const QList<ShownMessage>& Shown() const { return *mShown; }

private:
    class Recorder : public GlobalMethods::WindowCommands {
    public:
        explicit Recorder(std::shared_ptr<QList<ShownMessage>> shown) : mShown(std::move(shown)) {}
        void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
            // Keeps the arguments and returns at once, even for a modal message, so a test does
            // not wait for a player.
            mShown->append({headline, explanation, modal});
        }
        void ShowAboutWindow() override {}
        void ShowPreferencesWindow() override {}
        void RebuildWindowMenu() override {}

    private:
        std::shared_ptr<QList<ShownMessage>> mShown;
    };

    std::shared_ptr<QList<ShownMessage>> mShown;
};
