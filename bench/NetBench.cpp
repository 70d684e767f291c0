// What a hostile server can cost the GUI thread: showing its page in the
// HTML viewer, reading its feed, and taking an answer that never ends.
// Each shape is one the viewer once froze on (seconds to minutes when laid
// out unbounded); the figures are the bounded costs.
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

#include "net/HTTPSocketVDL.h"
#include "online/VandrelUpdates.h"
#include "ui/controls/HTMLViewerVDL.h"

#if __has_include("net_test/FloodServer.h")
#include "net_test/FloodServer.h"
#include "net_test/LoopbackHttpServer.h"
#include "online/wndUpdateAvailable.h"
#define MERIVANE_BENCH_FLOOD 1
#endif

namespace {

QString Nested(const QString& open, const QString& close, int depth) {
    return open.repeated(depth) + QStringLiteral("x") + close.repeated(depth);
}

QString Table(int rows, int columns) {
    return QStringLiteral("<table>") +
           (QStringLiteral("<tr>") + QStringLiteral("<td>x</td>").repeated(columns) + QStringLiteral("</tr>"))
               .repeated(rows) +
           QStringLiteral("</table>");
}

// The pages, by the range argument.
QString HostilePage(int shape) {
    switch (shape) {
    case 0: return QStringLiteral("<h2>1.3</h2><ul><li>New levels</li><li>Faster lanes</li></ul>") + Table(4, 3);
    case 1: return Nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 24);
    case 2: return Nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 50000);
    case 3: return Nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), 20000);
    case 4: return Table(300, 300);
    case 5: return QStringLiteral("<p>") + QString(200000, u'w') + QStringLiteral("</p>");
    case 6:
        return QStringLiteral("<style>%1</style>").arg(QStringLiteral("p.c span{color:red}").repeated(5000)) +
               QStringLiteral("<p class=c>a <span>b</span></p>").repeated(2000);
    default: return QStringLiteral("<p><img src=\"/etc/shadow\" width=\"4000\" height=\"4000\"></p>");
    }
}

const char* const kPageNames[] = {"usual page",          "24 nested tables", "50000 nested divs",
                                  "20000 nested lists",  "300x300 table",    "200000-letter word",
                                  "5000 style rules",    "absolute picture path"};

} // namespace

// Loading, laying out and painting one page, as the update and notice
// windows do. Budget: a tenth of a second on the slowest shape.
static void HostilePageShown(benchmark::State& state) {
    const QString page = HostilePage(static_cast<int>(state.range(0)));
    state.SetLabel(kPageNames[state.range(0)]);
    for (auto _ : state) {
        HTMLViewerVDL viewer;
        viewer.resize(522, 341);
        viewer.show();
        viewer.LoadTemporaryPageVDL(page);
        viewer.document()->documentLayout()->documentSize();
        viewer.viewport()->repaint();
    }
}
BENCHMARK(HostilePageShown)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Reading a feed of the largest size the socket takes (4 MB): a usual feed
// with long release notes, one nested as deep as it goes, and one of many
// small elements.
static void HostileFeedRead(benchmark::State& state) {
    const QString notes = QStringLiteral("<p>New levels and faster lanes.</p>").repeated(100000);
    QString feed;
    switch (state.range(0)) {
    case 0:
        feed = QStringLiteral("<versions><merivane><version>9.0</version><releasenotes><![CDATA[") +
               notes.left(4 * 1024 * 1024 - 200) + QStringLiteral("]]></releasenotes></merivane></versions>");
        state.SetLabel("long notes");
        break;
    case 1:
        feed = Nested(QStringLiteral("<a>"), QStringLiteral("</a>"), 4 * 1024 * 1024 / 7);
        state.SetLabel("deepest nesting");
        break;
    default:
        feed = QStringLiteral("<versions>") + QStringLiteral("<a/>").repeated(4 * 1024 * 1024 / 4 - 10) +
               QStringLiteral("</versions>");
        state.SetLabel("a million elements");
        break;
    }
    VandrelUpdates checker;
    for (auto _ : state) benchmark::DoNotOptimize(checker.ParsePage(feed));
}
BENCHMARK(HostileFeedRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#ifdef MERIVANE_BENCH_FLOOD
namespace {

// The peak resident size since the last reset, in bytes.
double PeakResident() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

void ResetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

} // namespace

// An answer that never ends (chunked, 2 GB offered), with the GUI thread
// busy for its first second, as at start-up: the peak memory it costs and
// what the server got to send before the socket stopped taking it. Budget:
// within a few MB of the 4 MB reply limit.
static void EndlessAnswerMemory(benchmark::State& state) {
    for (auto _ : state) {
        FloodServer flood(std::int64_t(2) * 1024 * 1024 * 1024);
        HTTPSocketVDL socket;
        bool ended = false;
        QObject::connect(&socket, &HTTPSocketVDL::Error, [&ended](std::int32_t) { ended = true; });
        QObject::connect(&socket, &HTTPSocketVDL::PageReceived, [&ended] { ended = true; });
        ResetPeakResident();
        const double before = PeakResident();
        socket.Get(flood.BaseAddress() + QStringLiteral("/versions.php"));
        while (!flood.Started()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1000);
        while (!ended) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.counters["peak_growth_MB"] = (PeakResident() - before) / (1024 * 1024);
        state.counters["server_sent_MB"] = double(flood.Sent()) / (1024 * 1024);
    }
}
BENCHMARK(EndlessAnswerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole update check against a loopback server whose release notes
// have the shape: the request, the answer, the feed, the Update Available
// window opening and painting its notes. The figure is the longest the
// GUI thread went without handling its events (a 5 ms timer's longest gap).
// Budget: a tenth of a second.
static void HostileCheckLongestPause(benchmark::State& state) {
    LoopbackHttpServer server;
    const QByteArray notes = HostilePage(static_cast<int>(state.range(0))).toUtf8();
    server.ServePage(QStringLiteral("/versions.php"), 200,
                     "<versions><merivane><version>99.0</version><releasenotes><![CDATA[" + notes +
                         "]]></releasenotes></merivane></versions>");
    state.SetLabel(kPageNames[state.range(0)]);
    VandrelUpdates::SetWindowOpener(
        [](const VandrelUpdates::UpdateFound& found) { wndUpdateAvailable::OpenFor(found); });
    for (auto _ : state) {
        VandrelUpdates checker;
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        bool answered = false;
        HTTPSocketVDL socket;
        QObject::connect(&socket, &HTTPSocketVDL::PageReceived,
                         [&](const QString&, int, const InternetHeaders&, const QByteArray& content) {
                             checker.ParsePage(QString::fromUtf8(content));
                             answered = true;
                         });
        sinceTick.start();
        tick.start();
        socket.Get(server.BaseAddress() + QStringLiteral("/versions.php"));
        while (!answered) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* update = qobject_cast<wndUpdateAvailable*>(window)) {
                update->htmlReleaseNotes()->grab();
                delete update;
            }
        QCoreApplication::processEvents();
        state.counters["longest_pause_ms"] = double(std::max(longest, sinceTick.elapsed()));
    }
}
BENCHMARK(HostileCheckLongestPause)->DenseRange(0, 7)->Iterations(3)->Unit(benchmark::kMillisecond);
#endif
