#include "Date.h"

#include <cmath>
#include <limits>

#include "platform/app/ProcessState.h"

namespace Framework {
namespace {

struct DateState {
    std::function<QDateTime()> source;
};

} // namespace

double TotalSeconds(const QDateTime& date) { return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0; }

QDateTime DateFromTotalSeconds(double seconds) {
    const double msecs = std::round(seconds * 1000.0);
    // Outside what a date can hold (or not a number): the nearest end, so a
    // stored oddity never becomes undefined arithmetic.
    constexpr double limit = 8.0e15;
    const double clamped = std::isnan(msecs) ? 0.0 : std::fmax(-limit, std::fmin(limit, msecs));
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(clamped), Qt::UTC);
}

QString SQLDateTime(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime Now() {
    const std::function<QDateTime()>& source = ProcessState::Get<DateState>().source;
    return source ? source() : QDateTime::currentDateTime();
}

void SetDateSource(std::function<QDateTime()> source) { ProcessState::Get<DateState>().source = std::move(source); }

} // namespace Framework
