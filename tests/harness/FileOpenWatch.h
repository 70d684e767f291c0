#pragma once
// Watches for a file being opened, for code that must not read a file it
// is only told the name of. OpenWatch counts the opens of a regular file;
// FifoReaders makes a FIFO that no one writes to and lets go at once any
// reader that opens it (and would wait there for good), counting them, so
// a test fails instead of hanging.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (mFd >= 0 && inotify_add_watch(mFd, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
    ~OpenWatch() {
        if (mFd >= 0) ::close(mFd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool Watching() const { return mFd >= 0; }
    // How many times the file was opened since the watch began.
    int Opens() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(mFd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) ++mOpens;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return mOpens;
    }

private:
    int mFd;
    int mOpens = 0;
};

class FifoReaders {
public:
    explicit FifoReaders(const QString& path) : mPath(QFile::encodeName(path)) {
        mMade = ::mkfifo(mPath.constData(), 0600) == 0;
        if (mMade) mThread = std::thread([this] { Free(); });
    }
    ~FifoReaders() { Stop(); }
    FifoReaders(const FifoReaders&) = delete;
    FifoReaders& operator=(const FifoReaders&) = delete;

    bool Made() const { return mMade; }
    // Ends the watch; how many readers had to be let go.
    int Stop() {
        mDone = true;
        if (mThread.joinable()) mThread.join();
        return mFreed;
    }

private:
    void Free() {
        while (!mDone) {
            // Opening for writing succeeds only while a reader waits.
            const int fd = ::open(mPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++mFreed;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QByteArray mPath;
    bool mMade = false;
    std::atomic<bool> mDone{false};
    std::atomic<int> mFreed{0};
    std::thread mThread;
};
