#pragma once
// One xdotool kept running and fed a command a line. Starting a process for
// every key costs a tenth of a second and more on a busy machine, longer
// than several frames of the game, and a player holding keys that long
// loses its level's bonus to the clock.
//
// Its answers and its complaints come back on one channel, in the order it
// wrote them; after each command it is asked where the pointer is, and the
// answer to that marks where the command's own output ended.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

#include "Waiting.h"

class XdotoolSession {
public:
    ~XdotoolSession() { End(); }

    // Whether a session can take these words: a line holds words split by
    // blanks, and quotes and "$" mean something to it.
    static bool Takes(const QStringList& args) {
        static const QRegularExpression plain(QStringLiteral("^[^\\s\"'$\\\\#]+$"));
        for (const QString& word : args)
            if (!plain.match(word).hasMatch()) return false;
        return !args.isEmpty();
    }

    // The lines the command printed, or nothing when it complained, the
    // session ended (xdotool leaves on an X error) or no answer came in
    // ms milliseconds (times the patience). A session that ended starts
    // again at the next command.
    std::optional<QStringList> Run(const QStringList& args, int ms = kStepCeiling) {
        if ((!mProcess || mProcess->state() != QProcess::Running) && !Start()) return std::nullopt;
        QProcess& process = *mProcess;
        process.write((args.join(QLatin1Char(' ')) + QStringLiteral("\ngetmouselocation\n")).toUtf8());
        QStringList lines;
        bool complained = false;
        QElapsedTimer clock;
        clock.start();
        const qint64 limit = static_cast<qint64>(ms) * Patience();
        while (clock.elapsed() < limit) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (line.startsWith(QLatin1String("x:")) && line.contains(QLatin1String(" window:")))
                    return complained ? std::nullopt : std::optional<QStringList>(lines);
                if (LooksLikeAComplaint(line)) {
                    complained = true;
                    std::fprintf(stderr, "xdotool %s: %s\n", qPrintable(args.join(QLatin1Char(' '))),
                                 qPrintable(line));
                } else {
                    lines.append(line);
                }
            }
            if (process.state() != QProcess::Running) break;
            process.waitForReadyRead(50);
        }
        End();
        return std::nullopt;
    }

    // The session ends; a later command starts another. Called while the
    // application object still lives.
    void End() {
        if (!mProcess) return;
        if (mProcess->state() != QProcess::NotRunning) {
            mProcess->closeWriteChannel();
            if (!mProcess->waitForFinished(1000)) {
                mProcess->kill();
                mProcess->waitForFinished(1000);
            }
        }
        mProcess.reset();
    }

private:
    bool Start() {
        End();
        mProcess = std::make_unique<QProcess>();
        mProcess->setProcessChannelMode(QProcess::MergedChannels);
        mProcess->start(QStringLiteral("xdotool"), {QStringLiteral("-")});
        return mProcess->waitForStarted(kStepCeiling * Patience());
    }

    // What xdotool says when a command fails: every answer of the commands
    // these tests ask is a window id, a number or a "name:value" list.
    // Its remark on a focus that has just gone to the root window, as it
    // does when a key closes the window it went to, is no failure: an X
    // error, which ends it, follows when it is.
    static bool LooksLikeAComplaint(const QString& line) {
        static const QRegularExpression answer(QStringLiteral("^[0-9 ]+$|^(\\w+:\\S*\\s*)+$"));
        return !line.isEmpty() && !answer.match(line).hasMatch() &&
               !line.startsWith(QLatin1String("XGetInputFocus returned the focused window of 1."));
    }

    std::unique_ptr<QProcess> mProcess;
};
