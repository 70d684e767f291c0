#pragma once
// An HTTP server on 127.0.0.1 that answers its one connection with an
// endless chunked body, written as fast as the peer takes it, from a thread
// of its own: it keeps writing whatever the main thread is doing. It counts
// the bytes the peer's side took, and says when the peer has stopped taking
// them for a while, so a test can tell a client that reads everything
// into memory from one that reads only as it goes.
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class FloodServer {
public:
    // Writes at most limit bytes of body; "stalled" is said once no byte
    // could be written for the quiet time.
    explicit FloodServer(std::int64_t limit, std::chrono::milliseconds quiet = std::chrono::milliseconds(500));
    ~FloodServer();
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    bool IsListening() const { return mListener >= 0; }
    // "http://127.0.0.1:<port>".
    QString BaseAddress() const;

    // Body bytes the peer's side has taken so far.
    std::int64_t Sent() const { return mSent.load(); }
    // Whether the request arrived and the body began.
    bool Started() const { return mStarted.load(); }
    // Whether writing has waited the quiet time without progress.
    bool Stalled() const { return mStalled.load(); }
    // Whether the peer closed the connection.
    bool Closed() const { return mClosed.load(); }

private:
    void Run();

    int mListener = -1;
    int mPort = 0;
    std::int64_t mLimit;
    std::chrono::milliseconds mQuiet;
    std::atomic<std::int64_t> mSent{0};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mStalled{false};
    std::atomic<bool> mClosed{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};
