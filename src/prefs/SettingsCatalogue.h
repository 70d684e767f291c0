#pragma once
// The vocabulary of the settings catalogues. Each setting is declared once,
// in the catalogue of the part of the program that owns it (CoreSettings
// here; the game, the online services and the application shell keep their
// own): its key, the type it is stored as and its default; an enumerated
// setting also carries one table of its values, their labels and what each
// value does. Readers and writers go through the entry, so a key is spelt in
// one place and a misspelt one does not compile.
//
// The typed Get and Set go through CorePreferences (same fallback, same
// write-through); Set also announces the change on Notifier(), after the
// write. A setting stored in another form than its type (a number written as
// text, a dictionary) is read and written with CorePreferences and the
// entry's Key().
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <span>

namespace Settings {

// The form a setting is stored and read in.
enum class Type { Boolean, Number, Text, Dictionary, List };

class Setting {
public:
    constexpr const char* Name() const { return mKey; }
    QString Key() const { return QString::fromLatin1(mKey); }
    constexpr Type StoredType() const { return mType; }
    constexpr bool HasDefault() const { return mDefault != DefaultKind::None; }
    // The default in its own type (bool, 32-bit integer or text); an
    // invalid QVariant for a setting with none.
    QVariant Default() const;

protected:
    enum class DefaultKind { None, Boolean, Integer, Text };
    constexpr Setting(const char* key, Type type) : mKey(key), mType(type) {}
    constexpr Setting(const char* key, Type type, bool byDefault)
        : mKey(key), mType(type), mDefault(DefaultKind::Boolean), mBoolean(byDefault) {}
    constexpr Setting(const char* key, Type type, std::int32_t byDefault)
        : mKey(key), mType(type), mDefault(DefaultKind::Integer), mInteger(byDefault) {}
    constexpr Setting(const char* key, Type type, const char* byDefault)
        : mKey(key), mType(type), mDefault(DefaultKind::Text), mText(byDefault) {}

private:
    const char* mKey;
    Type mType;
    DefaultKind mDefault = DefaultKind::None;
    bool mBoolean = false;
    std::int32_t mInteger = 0;
    const char* mText = nullptr;
};

class BoolSetting : public Setting {
public:
    constexpr explicit BoolSetting(const char* key) : Setting(key, Type::Boolean) {}
    constexpr BoolSetting(const char* key, bool byDefault) : Setting(key, Type::Boolean, byDefault) {}
    bool Get() const;
    bool Set(bool value) const;
};

// Stored as a real; its default is a 32-bit integer.
class NumberSetting : public Setting {
public:
    constexpr explicit NumberSetting(const char* key) : Setting(key, Type::Number) {}
    constexpr NumberSetting(const char* key, std::int32_t byDefault)
        : Setting(key, Type::Number, byDefault) {}
    double Get() const;
    bool Set(double value) const;
};

class TextSetting : public Setting {
public:
    constexpr explicit TextSetting(const char* key) : Setting(key, Type::Text) {}
    constexpr TextSetting(const char* key, const char* byDefault) : Setting(key, Type::Text, byDefault) {}
    QString Get() const;
    // An empty text removes the key.
    bool Set(const QString& value) const;
};

// A dictionary, or a list of dictionaries: read and written through
// CorePreferences with Key().
class RecordSetting : public Setting {
public:
    constexpr RecordSetting(const char* key, Type type) : Setting(key, type) {}
};

// One value of an enumerated setting: the value stored, the label the
// player chooses it by, and what it does.
struct Choice {
    std::int32_t value;
    const char* label;
    double effect;
};

// A number setting that takes one of a table's values.
class ChoiceSetting : public NumberSetting {
public:
    constexpr ChoiceSetting(const char* key, std::int32_t byDefault, std::span<const Choice> choices)
        : NumberSetting(key, byDefault), mChoices(choices) {}
    // In the order the player is offered them.
    constexpr std::span<const Choice> Choices() const { return mChoices; }
    // The effect of a stored value: that of the row holding exactly that
    // value, else that of the default's row (a stored value of no row
    // counts as the default).
    double EffectOf(double stored) const;

private:
    std::span<const Choice> mChoices;
};

// A catalogue: its settings, in the order their defaults are registered.
using Catalogue = std::span<const Setting* const>;

// Announces every change made through a setting's Set, after the write.
class Changes : public QObject {
    Q_OBJECT
signals:
    void Changed(const QString& key);
};
Changes& Notifier();

// The catalogues whose keys count as known besides the core one; the
// program adds its own at start (see app/ProgramWiring.h).
void AddCatalogue(Catalogue catalogue);
// Whether a catalogue known now has an entry with this key.
bool IsCatalogued(const QString& key);
// The check a debug build makes of every key read: a key no known
// catalogue lists is written to the debug output, once per key. Answers
// whether it was written now.
bool ReportUncatalogued(const QString& key);

} // namespace Settings
