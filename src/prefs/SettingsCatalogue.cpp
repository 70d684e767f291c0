/*
 * Typed settings read and write through CorePreferences by key, and a write then emits the key on
 * one shared notifier. That notifier, the added catalogues and the keys already reported live in a
 * single state object. The mutex there guards the two collections but not the notifier. A key
 * check searches the core catalogue first, then the added ones.
 */
#include "SettingsCatalogue.h"

#include <QDebug>
#include <QList>
#include <QMutex>
#include <QSet>

#include "platform/app/ProcessState.h"
#include "prefs/CorePreferences.h"
#include "prefs/CoreSettings.h"

namespace Settings {
namespace {

struct CatalogueState {
    Changes notifier;
    // The report runs wherever a key is read, the report thread included.
    QMutex lock;
    // Spans do not own their entries, so an added array must outlive every later lookup.
    QList<Catalogue> added;
    QSet<QString> reported;
};

CatalogueState& State() { return Framework::ProcessState::Get<CatalogueState>(); }

bool Lists(Catalogue catalogue, const QString& key) {
    for (const Setting* setting : catalogue)
        if (key == QLatin1String(setting->Name())) return true;
    return false;
}

// Every write is announced, whether or not it reached the disk: the value
// in memory has changed either way.
bool Announced(const Setting& setting, bool written) {
    emit Notifier().Changed(setting.Key());
    return written;
}

} // namespace

QVariant Setting::Default() const {
    switch (mDefault) {
    case DefaultKind::Boolean: return QVariant(mBoolean);
    case DefaultKind::Integer: return QVariant(mInteger);
    case DefaultKind::Text: return QVariant(QString::fromUtf8(mText));
    case DefaultKind::None: break;
    }
    return QVariant();
}

bool BoolSetting::Get() const { return CorePreferences::GetPrefsBoolValue(Key()); }

bool BoolSetting::Set(bool value) const {
    // The write is an argument, so it has finished before Announced emits the signal.
    return Announced(*this, CorePreferences::SetPrefsValue(Key(), value));
}

double NumberSetting::Get() const { return CorePreferences::GetPrefsNumberValue(Key()); }

bool NumberSetting::Set(double value) const {
    return Announced(*this, CorePreferences::SetPrefsValue(Key(), value));
}

QString TextSetting::Get() const { return CorePreferences::GetPrefsStrValue(Key(), false); }

bool TextSetting::Set(const QString& value) const {
    return Announced(*this, CorePreferences::SetPrefsValue(Key(), value, false));
}

double ChoiceSetting::EffectOf(double stored) const {
    const double fallback = Default().toDouble();
    double effect = 0.0;
    for (const Choice& choice : mChoices) {
        if (stored == choice.value) return choice.effect;
        // Only remembered, since a later row may still match exactly. With rows 1 (effect 0.5) and
        // 2 (effect 3.0) and default 1, a stored 7 gives 0.5; a default without a row gives 0.0.
        if (fallback == choice.value) effect = choice.effect;
    }
    return effect;
}

Changes& Notifier() { return State().notifier; }

void AddCatalogue(Catalogue catalogue) {
    const QMutexLocker locker(&State().lock);
    QList<Catalogue>& added = State().added;
    // Sameness is judged by the array's address, not its contents.
    for (const Catalogue& known : added)
        if (known.data() == catalogue.data()) return;
    added.append(catalogue);
}

bool IsCatalogued(const QString& key) {
    if (Lists(CoreSettings::All(), key)) return true;
    const QMutexLocker locker(&State().lock);
    for (const Catalogue& catalogue : State().added)
        if (Lists(catalogue, key)) return true;
    return false;
}

bool ReportUncatalogued(const QString& key) {
    // IsCatalogued takes the same non-recursive mutex, so it must return before the lock below.
    if (IsCatalogued(key)) return false;
    {
        // Test and insert share one lock, so two threads cannot both report a key; it is released
        // before logging.
        const QMutexLocker locker(&State().lock);
        if (State().reported.contains(key)) return false;
        State().reported.insert(key);
    }
    qWarning().noquote() << QStringLiteral("A setting no catalogue lists was read: \"%1\"").arg(key);
    return true;
}

} // namespace Settings
