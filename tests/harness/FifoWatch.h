#pragma once
// A FIFO that no one writes to, for code that must refuse it rather than
// wait for a writer. Should a reader still be waiting after a few seconds,
// the watch frees it by opening the FIFO for writing once and says so, so
// that the test fails instead of hanging.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : mPath(QFile::encodeName(path)) {
        mMade = ::mkfifo(mPath.constData(), 0600) == 0;
        if (mMade) mWatch = std::thread([this] { Watch(); });
    }
    ~FifoWatch() { Stop(); }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Made() const { return mMade; }
    // Ends the watch; whether a reader had to be freed.
    bool Stop() {
        {
            const std::lock_guard lock(mMutex);
            mDone = true;
        }
        mWake.notify_all();
        if (mWatch.joinable()) mWatch.join();
        return mFreed;
    }

private:
    void Watch() {
        std::unique_lock lock(mMutex);
        if (mWake.wait_for(lock, std::chrono::seconds(5), [this] { return mDone; })) return;
        // Succeeds only while a reader waits in open(); closing at once
        // gives that reader the end of the file.
        const int fd = ::open(mPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        mFreed = true;
        ::close(fd);
    }

    QByteArray mPath;
    bool mMade = false;
    bool mDone = false;
    bool mFreed = false;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::thread mWatch;
};
