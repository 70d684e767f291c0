/*
 * Escapes each line once and hands the same text to syslog, standard error, a bounded list of
 * recent lines and the registered sinks, in that order. Write and Note both go through WriteTo and
 * differ only in whether standard error is offered the line. All settings, sinks and the rate
 * limit live in one State held by the process state.
 */
#include "SystemLog.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <syslog.h>
#include <unistd.h>

#include "platform/app/ProcessState.h"
#include "platform/system/Clock.h"

namespace Framework {
namespace SystemLog {
namespace {

struct State {
    std::deque<QString> recent;
    std::map<int, Sink> sinks;
    int nextId = 1;
    bool syslogEnabled = true;
    bool opened = false;
    bool stderrEnabled = true;
    StderrWriter stderrWriter;
    // The standard error stream's token bucket.
    double tokens = StderrBurst;
    // Clock reading of the last refill, in microseconds; it means nothing until started is set.
    double refilledAt = 0.0;
    bool started = false;
    // Lines dropped since the last one that passed.
    int leftOut = 0;
};

State& TheState() { return ProcessState::Get<State>(); }

void WriteToDescriptor(const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // nowhere to write: the line is dropped
        at += n;
        left -= n;
    }
}

// Each line costs one token. Of 21 lines written at once from a full bucket, 20 pass and the last
// is counted; 0.2 seconds later one token is back, and the next line passes with a notice of 1
// left out.
void ToStderr(State& s, const QString& escaped) {
    const double now = Microseconds();
    // The first line, or a clock that has gone back, starts the measure again, so the elapsed time
    // is never negative and takes no tokens away.
    if (!s.started || now < s.refilledAt) {
        s.started = true;
        s.refilledAt = now;
    }
    // 200000 microseconds * 5 / 1e6 adds one token; the cap keeps a long silence from saving up
    // more than one burst.
    s.tokens = std::min<double>(StderrBurst, s.tokens + (now - s.refilledAt) * StderrLinesPerSecond / 1e6);
    s.refilledAt = now;
    if (s.tokens < 1.0) {
        ++s.leftOut;
        return;
    }
    s.tokens -= 1.0;
    QByteArray out;
    // The notice shares the token and the single write of the line that follows it.
    if (s.leftOut > 0) {
        out += "merivane: (" + QByteArray::number(s.leftOut) + " lines left out)\n";
        s.leftOut = 0;
    }
    out += "merivane: " + escaped.toUtf8() + '\n';
    if (s.stderrWriter) {
        // Copied: the writer may replace itself.
        const StderrWriter writer = s.stderrWriter;
        writer(out);
    } else {
        WriteToDescriptor(out);
    }
}

} // namespace

QString Escape(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        const char16_t u = c.unicode();
        // Doubling the backslash keeps a literal \n in the text distinct from an escaped line
        // feed.
        if (u == '\\') {
            out += QStringLiteral("\\\\");
        } else if (u == '\n') {
            out += QStringLiteral("\\n");
        } else if (u == '\r') {
            out += QStringLiteral("\\r");
        } else if (u == '\t') {
            out += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) {
            // The escape character, 27, becomes \x1b.
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

void WriteTo(const QString& line, bool toStderr) {
    State& s = TheState();
    const QString escaped = Escape(line);
    if (s.syslogEnabled) {
        if (!s.opened) {
            openlog("Merivane", LOG_PID, LOG_USER);
            s.opened = true;
        }
        // The line is passed as an argument, so a percent sign in it is not read as a format.
        syslog(LOG_NOTICE, "%s", escaped.toUtf8().constData());
    }
    if (toStderr && s.stderrEnabled) ToStderr(s, escaped);
    // Stored before the sinks run, so a sink that calls Recent finds this line there.
    s.recent.push_back(escaped);
    while (s.recent.size() > static_cast<size_t>(RecentCapacity)) s.recent.pop_front();
    // Copy first: a sink may add or remove sinks.
    const auto sinks = s.sinks;
    for (const auto& [id, sink] : sinks) sink(escaped);
}

} // namespace

void Write(const QString& line) { WriteTo(line, true); }

void Note(const QString& line) { WriteTo(line, false); }

QStringList Recent() {
    const State& s = TheState();
    return QStringList(s.recent.begin(), s.recent.end());
}

int AddSink(Sink sink) {
    State& s = TheState();
    // Ids count up and are not handed out again, so removing an old id cannot hit a newer sink.
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) { TheState().sinks.erase(id); }

void SetSyslogEnabled(bool enabled) { TheState().syslogEnabled = enabled; }

void SetStderrEnabled(bool enabled) { TheState().stderrEnabled = enabled; }

void SetStderrWriter(StderrWriter writer) { TheState().stderrWriter = std::move(writer); }

} // namespace SystemLog

// The sink captures this, so it must not outlive the object. mLines is declared before mId and
// therefore exists when the sink is added.
LogCapture::LogCapture() : mId(SystemLog::AddSink([this](const QString& l) { mLines << l; })) {}
LogCapture::~LogCapture() { SystemLog::RemoveSink(mId); }

bool LogCapture::Contains(const QString& text) const {
    for (const QString& l : mLines)
        if (l.contains(text)) return true;
    return false;
}

} // namespace Framework
