#pragma once
// The system log: every diagnostic line of the program goes through here to
// syslog(3) under the ident "Merivane". The last lines are kept in memory for
// the bug reporter, and tests can capture what was written.
#include <QString>
#include <QStringList>
#include <functional>

namespace Framework {

namespace SystemLog {

// Writes one line. Control characters are escaped so a line never splits
// or carries terminal sequences.
void Write(const QString& line);

// The most recent lines, oldest first (at most RecentCapacity).
QStringList Recent();
constexpr int RecentCapacity = 500;

// A sink sees every line after escaping; returns an id for RemoveSink.
using Sink = std::function<void(const QString&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Whether lines also go to syslog(3); tests turn it off.
void SetSyslogEnabled(bool enabled);

QString Escape(const QString& line);

} // namespace SystemLog

// Collects the lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QStringList& Lines() const { return mLines; }
    bool Contains(const QString& text) const;
    void Clear() { mLines.clear(); }

private:
    QStringList mLines;
    int mId;
};

} // namespace Framework
