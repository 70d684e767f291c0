/*
 * Sends one HTTP client a chunked 200 answer until the byte limit is reached, the client goes or
 * the object is destroyed. The constructor opens the listener and starts the thread; Run then
 * takes one peer, reads its request's head and passes all output through WriteAll. What changes
 * while the thread runs is atomic: the count and the flags go out to the test, and mStop comes in.
 */
#include "FloodServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kChunkBytes = 256 * 1024;
constexpr int kPollStepMs = 50;

// Writes all of the bytes unless the peer goes or the server stops; counts
// what was taken and notes a stall.
bool WriteAll(int fd, const char* data, std::size_t size, std::atomic<std::int64_t>* counted,
              std::chrono::milliseconds quiet, std::atomic<bool>& stalled, const std::atomic<bool>& stop) {
    auto waitedSince = std::chrono::steady_clock::now();
    while (size > 0) {
        if (stop.load()) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kPollStepMs);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) {
            // The quiet time runs from the last send that took bytes. The flag is never cleared,
            // so a test that looks late still sees the stall, and writing goes on if the peer
            // resumes.
            if (std::chrono::steady_clock::now() - waitedSince >= quiet) stalled.store(true);
            continue;
        }
        if (p.revents & (POLLERR | POLLHUP)) return false;
        // MSG_DONTWAIT keeps a full buffer from blocking the thread, which could then neither
        // notice a stall nor obey stop. MSG_NOSIGNAL turns a vanished peer into an error instead
        // of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (counted) counted->fetch_add(n);
        waitedSince = std::chrono::steady_clock::now();
    }
    return true;
}

} // namespace

FloodServer::FloodServer(std::int64_t limit, std::chrono::milliseconds quiet) : mLimit(limit), mQuiet(quiet) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    mListener = fd;
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] { Run(); });
}

FloodServer::~FloodServer() {
    // The order matters: the thread polls the listener, so it must have ended before the
    // descriptor is closed.
    mStop.store(true);
    if (mThread.joinable()) mThread.join();
    if (mListener >= 0) ::close(mListener);
}

QString FloodServer::BaseAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(mPort); }

void FloodServer::Run() {
    int peer = -1;
    while (!mStop.load() && peer < 0) {
        pollfd p{mListener, POLLIN, 0};
        if (::poll(&p, 1, kPollStepMs) > 0) peer = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (peer < 0) return;
    // The request's head, up to its blank line.
    std::string head;
    char buffer[4096];
    while (!mStop.load() && head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, kPollStepMs) <= 0) continue;
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    static const char kHead[] = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
    bool open = WriteAll(peer, kHead, sizeof kHead - 1, nullptr, mQuiet, mStalled, mStop);
    mStarted.store(open);
    const std::string chunk = [] {
        char size[32];
        // 256 KiB is 0x40000, so a chunk is "40000" with its line end (7 bytes), 262144 bytes of
        // data and a closing line end: 262153 bytes, all of which count towards mSent.
        std::snprintf(size, sizeof size, "%x\r\n", kChunkBytes);
        return std::string(size) + std::string(kChunkBytes, '<') + "\r\n";
    }();
    while (open && mSent.load() < mLimit)
        open = WriteAll(peer, chunk.data(), chunk.size(), &mSent, mQuiet, mStalled, mStop);
    mClosed.store(!open);
    ::close(peer);
}
