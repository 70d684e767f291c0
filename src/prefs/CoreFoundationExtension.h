#pragma once
// Lenient conversion of a stored preference value, of whatever kind was
// stored, into the kind a reader wants. A kind that a conversion cannot
// handle gives an empty result ("", false, 0, a null date), never an error.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace CoreFoundationExtension {

// The key only names the value in the diagnostic message; showErrors asks
// for that message when the value's kind cannot be converted.
bool ToBooleanVDL(const QVariant& value, const QString& key, bool showErrors);
double ToDoubleVDL(const QVariant& value, const QString& key, bool showErrors);
// bracketUnknown answers an unconvertible kind with its name in brackets.
QString ToStringVDL(const QVariant& value, const QString& key, bool showErrors, bool bracketUnknown);
// A stored date, to the whole second, in UTC; a null date for anything else.
QDateTime ToRBDateVDL(const QVariant& date);

// The diagnostic message goes to a modal message box, which the window layer
// provides by installing a presenter here; without one it goes to the system
// log so it is not lost.
using DiagnosticPresenter = std::function<void(const QString& message)>;
void SetDiagnosticPresenter(DiagnosticPresenter presenter);

} // namespace CoreFoundationExtension
