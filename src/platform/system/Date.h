#pragma once
// The framework's date as the program uses it: a QDateTime in UTC, where a
// null QDateTime stands for a nil date. TotalSeconds counts seconds (with
// fraction) from 1970-01-01 00:00:00 UTC.
#include <QDateTime>
#include <QString>
#include <functional>

namespace Framework {

double TotalSeconds(const QDateTime& date);
QDateTime DateFromTotalSeconds(double seconds);
// "YYYY-MM-DD HH:MM:SS".
QString SQLDateTime(const QDateTime& date);

// The current local date and time, read from one replaceable source so a
// test can fix the day.
QDateTime Now();
// Replaces the source Now reads; nullptr restores the system's clock.
void SetDateSource(std::function<QDateTime()> source);

} // namespace Framework
