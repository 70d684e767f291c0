// The game's enumerated settings: each value is offered once, by a label of
// its own, and the default is among them, since a stored value of no row
// does what the default does.
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

#include "game/GameSettings.h"

namespace {

TEST(GameSettingsTables, OfferEachValueOnceAndTheDefaultAmongThem) {
    for (const Settings::ChoiceSetting* setting : {&GameSettings::GameSpeedModifier, &GameSettings::GameHopDelay}) {
        SCOPED_TRACE(setting->Name());
        QSet<std::int32_t> values;
        QSet<QString> labels;
        const Settings::Choice* byDefault = nullptr;
        for (const Settings::Choice& choice : setting->Choices()) {
            values.insert(choice.value);
            labels.insert(QString::fromUtf8(choice.label));
            if (choice.value == setting->Default().toInt()) byDefault = &choice;
        }
        EXPECT_EQ(values.size(), static_cast<qsizetype>(setting->Choices().size()));
        EXPECT_EQ(labels.size(), static_cast<qsizetype>(setting->Choices().size()));
        ASSERT_NE(byDefault, nullptr);
        EXPECT_STREQ(byDefault->label, "Normal");
        EXPECT_EQ(setting->EffectOf(7), byDefault->effect);
    }
}

} // namespace
