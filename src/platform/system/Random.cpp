/*
 * Provides unpredictable bytes from the kernel and, separately, a seeded Mersenne Twister; the two
 * share no state.
 */
#include "Random.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <utility>

namespace Framework {
namespace {

bool ReadUrandom(unsigned char* buffer, std::size_t size) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A short fill counts as failure, since the rest of the buffer was never written.
    return done == size;
}

} // namespace

bool SystemRandomBytes(unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::getrandom(buffer + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Only a kernel without getrandom turns to the device file, which fills on from the
            // bytes already done; other errors fail.
            return errno == ENOSYS && ReadUrandom(buffer + done, size - done);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

Random::Random() {
    std::random_device device;
    std::seed_seq seeds{device(), device(), device(), device()};
    mEngine.seed(seeds);
}

std::int32_t Random::InRange(std::int32_t low, std::int32_t high) {
    // The distribution requires low <= high; bounds 9 and 3 draw from 3 to 9.
    if (low > high) std::swap(low, high);
    return std::uniform_int_distribution<std::int32_t>(low, high)(mEngine);
}

} // namespace Framework
