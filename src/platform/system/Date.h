#pragma once
// The framework's date as the program uses it: a QDateTime in UTC, where a
// null QDateTime stands for a nil date. TotalSeconds counts seconds (with
// fraction) from 1970-01-01 00:00:00 UTC.
#include <QDateTime>
#include <QString>

namespace Framework {

double TotalSeconds(const QDateTime& date);
QDateTime DateFromTotalSeconds(double seconds);
// "YYYY-MM-DD HH:MM:SS".
QString SQLDateTime(const QDateTime& date);

} // namespace Framework
