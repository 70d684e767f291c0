/*
 * Converts a stored value by switching on the kind found in it, not on the kind the caller
 * expects. Kinds without a case fall to the default branch, which reports them if asked and
 * returns an empty result. The string conversion leans on the date conversion and on the text
 * helpers of UniversalExtension. The one shared state is the installed presenter, which receives
 * the reports.
 */
#include "CoreFoundationExtension.h"

#include <QStringList>

#include "platform/app/ProcessState.h"
#include "platform/system/Date.h"
#include "platform/storage/PreferencesFormat.h"
#include "platform/system/SystemLog.h"
#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"

namespace CoreFoundationExtension {
namespace {

using Framework::PreferencesFormat::Kind;
using Framework::PreferencesFormat::KindOf;

// Kept in ProcessState, so the presenter that the window layer installs is the one the conversions
// find.
struct PresenterState {
    DiagnosticPresenter presenter;
};

DiagnosticPresenter& Presenter() { return Framework::ProcessState::Get<PresenterState>().presenter; }

// The message shown for a value that a conversion cannot handle. The string
// conversion never names the key.
void ShowConversionFailure(const QVariant& value, const QString& key, const char* function, const char* target) {
    // Both texts are filled in by one arg call, so a key that itself contains "%2" is shown as it
    // is.
    const QString headline =
        key.isEmpty() ? QStringLiteral("CFObjectMBS.%1() was not able to convert an object to a %2.")
                            .arg(QLatin1String(function), QLatin1String(target))
                      : QStringLiteral("Failed to convert the CFObject \"%1\" into a %2").arg(key, QLatin1String(target));
    // The value's own form is cut to 512 characters, which keeps the message short for large data
    // or deep dictionaries.
    const QStringList lines{
        headline,
        QString(),
        QStringLiteral("Type: ") + Framework::PreferencesFormat::KindName(value),
        QStringLiteral("Type ID: ") + QString::number(value.typeId()),
        QStringLiteral("XML: ") + QString::fromUtf8(Framework::PreferencesFormat::EncodeValue(value)).left(512),
    };
    const QString message = lines.join(u'\n');
    if (Presenter())
        Presenter()(message);
    else
        Framework::SystemLog::Write(message);
}

} // namespace

bool ToBooleanVDL(const QVariant& value, const QString& key, bool showErrors) {
    switch (KindOf(value)) {
    case Kind::String:
    case Kind::Integer:
    case Kind::Real: return Framework::VariantTruth(value);
    case Kind::Boolean: return value.toBool();
    default:
        if (showErrors) ShowConversionFailure(value, key, "ToBooleanVDL", "boolean");
        return false;
    }
}

double ToDoubleVDL(const QVariant& value, const QString& key, bool showErrors) {
    switch (KindOf(value)) {
    case Kind::String: return Framework::Val(value.toString());
    case Kind::Integer:
    case Kind::Real: return value.toDouble();
    case Kind::Boolean: return value.toBool() ? 1.0 : 0.0;
    default:
        if (showErrors) ShowConversionFailure(value, key, "ToDoubleVDL", "double");
        return 0.0;
    }
}

QString ToStringVDL(const QVariant& value, const QString& key, bool showErrors, bool bracketUnknown) {
    Q_UNUSED(key);
    switch (KindOf(value)) {
    case Kind::String: return UniversalExtension::EnsureUTF8EncodingVDL(value.toString());
    case Kind::Real: return UniversalExtension::ToStringVDL(value.toDouble(), false);
    case Kind::Integer: return QString::number(Framework::PreferencesFormat::Int32Value(value));
    case Kind::Boolean: return UniversalExtension::ToEnglishVDL(value.toBool());
    case Kind::Date: {
        const QDateTime date = ToRBDateVDL(value);
        return date.isValid() ? Framework::SQLDateTime(date) : QString();
    }
    case Kind::Data: {
        QStringList pairs;
        // The cast to unsigned matters where char is signed: a byte of FF would otherwise be
        // written as a negative number. The bytes 0A and FF give "0A FF".
        for (const char byte : value.toByteArray())
            pairs.append(UniversalExtension::HexPadVDL(QString::number(static_cast<uchar>(byte), 16).toUpper()));
        return pairs.join(u' ');
    }
    default:
        // The empty key selects the headline that names the function instead of the value.
        if (showErrors) ShowConversionFailure(value, QString(), "ToStringVDL", "string");
        return bracketUnknown ? u'[' + Framework::PreferencesFormat::KindName(value) + u']' : QString();
    }
}

QDateTime ToRBDateVDL(const QVariant& date) {
    if (KindOf(date) != Kind::Date) return QDateTime();
    // The change to UTC comes before the fraction is cut off, so setting the time cannot land in
    // an hour that a local clock skips. 10:15:30.900 becomes 10:15:30.
    QDateTime whole = date.toDateTime().toUTC();
    whole.setTime(QTime(whole.time().hour(), whole.time().minute(), whole.time().second()));
    return whole;
}

// Replaces the presenter before it; an empty function sends the messages back to the system log.
void SetDiagnosticPresenter(DiagnosticPresenter presenter) { Presenter() = std::move(presenter); }

} // namespace CoreFoundationExtension
