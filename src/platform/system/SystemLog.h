#pragma once
// The system log: every diagnostic line of the program goes through here to
// syslog(3) under the ident "Merivane" and to the standard error stream
// (where there is no syslog socket, and where the desktop session collects
// it). The last lines are kept in memory for the bug reporter, and tests can
// capture what was written.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace Framework {

namespace SystemLog {

// Writes one line. Control characters are escaped so a line never splits
// or carries terminal sequences.
void Write(const QString& line);
// Writes one line to the log alone, as Write does but for the standard
// error stream: a line that records how a normal run went, with nothing for
// the user to act on.
void Note(const QString& line);

// The most recent lines, oldest first (at most RecentCapacity).
QStringList Recent();
constexpr int RecentCapacity = 500;

// A sink sees every line after escaping; returns an id for RemoveSink.
using Sink = std::function<void(const QString&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Whether lines also go to syslog(3); tests turn it off.
void SetSyslogEnabled(bool enabled);

// Each line also goes to the standard error stream as "merivane: " and the
// escaped line. A flood is cut short there: after a burst, lines pass at a
// steady rate (on the program's clock), and the next line that passes is
// preceded by one telling how many were left out. The other outlets see
// every line.
constexpr int StderrBurst = 20;
constexpr int StderrLinesPerSecond = 5;
// Whether lines go to the standard error stream; tests turn it off.
void SetStderrEnabled(bool enabled);
// Where the standard error lines go, each with its line end; nullptr
// restores file descriptor 2.
using StderrWriter = std::function<void(const QByteArray&)>;
void SetStderrWriter(StderrWriter writer);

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
