// A small tool for the tool-runner tests. Each argument is one step, run in
// order:
//   out:TEXT      writes TEXT to the standard output
//   err:TEXT      writes TEXT to the standard error
//   outbytes:N    writes N bytes ("o") to the standard output
//   errbytes:N    writes N bytes ("e") to the standard error
//   closeout      closes the standard output
//   readin        reads the standard input to its end
//   pidfile:PATH  writes its process id to PATH
//   hang          waits until killed
//   signal:N      raises signal N
//   exit:N        exits with status N
// With no exit step it exits with 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) std::_Exit(90);
        data += written;
        size -= size_t(written);
    }
}

void WriteBytes(int fd, char c, long count) {
    const std::string block(65536, c);
    while (count > 0) {
        const long n = count < long(block.size()) ? count : long(block.size());
        WriteAll(fd, block.data(), size_t(n));
        count -= n;
    }
}

bool Step(const std::string& step, const char* name, std::string& rest) {
    const size_t length = std::strlen(name);
    if (step.compare(0, length, name) != 0) return false;
    rest = step.substr(length);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        std::string rest;
        if (Step(step, "out:", rest)) WriteAll(1, rest.data(), rest.size());
        else if (Step(step, "err:", rest)) WriteAll(2, rest.data(), rest.size());
        else if (Step(step, "outbytes:", rest)) WriteBytes(1, 'o', std::atol(rest.c_str()));
        else if (Step(step, "errbytes:", rest)) WriteBytes(2, 'e', std::atol(rest.c_str()));
        else if (step == "closeout") ::close(1);
        else if (step == "readin") {
            char buffer[4096];
            while (::read(0, buffer, sizeof buffer) > 0) {
            }
        } else if (Step(step, "pidfile:", rest)) {
            const std::string tmp = rest + ".part";
            FILE* file = std::fopen(tmp.c_str(), "w");
            if (!file) return 91;
            std::fprintf(file, "%ld\n", long(::getpid()));
            std::fclose(file);
            std::rename(tmp.c_str(), rest.c_str());
        } else if (step == "hang") {
            for (;;) ::pause();
        } else if (Step(step, "signal:", rest)) {
            std::signal(std::atoi(rest.c_str()), SIG_DFL);
            std::raise(std::atoi(rest.c_str()));
        } else if (Step(step, "exit:", rest)) {
            return std::atoi(rest.c_str());
        } else {
            return 92;
        }
    }
    return 0;
}
