#pragma once
// The framework's exception family. Every failure the program raises derives
// from RuntimeException, so one catch at the event loop reaches them all.
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace Framework {

class RuntimeException : public std::runtime_error {
public:
    // Records the call stack where the exception is made, for the crash
    // report.
    explicit RuntimeException(const std::string& message = "") : std::runtime_error(message) {
        mFrameCount = ::backtrace(mFrames, kMaxFrames);
    }
    std::string Message() const { return what(); }
    std::int32_t ErrorNumber() const { return mErrorNumber; }
    void SetErrorNumber(std::int32_t number) { mErrorNumber = number; }
    // One text per frame, innermost first, from where the exception was made.
    std::vector<std::string> Stack() const {
        std::vector<std::string> frames;
        if (mFrameCount <= 0) return frames;
        char** symbols = ::backtrace_symbols(mFrames, mFrameCount);
        if (!symbols) return frames;
        for (int i = 0; i < mFrameCount; ++i) frames.emplace_back(symbols[i]);
        std::free(symbols);
        return frames;
    }

private:
    static constexpr int kMaxFrames = 48;
    void* mFrames[kMaxFrames] = {};
    int mFrameCount = 0;
    std::int32_t mErrorNumber = 0;
};

// Raised where an object was needed and none was there.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const std::string& message = "Nil object") : RuntimeException(message) {}
};

// Raised for an index or range outside what the object holds.
class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(const std::string& message = "Out of bounds") : RuntimeException(message) {}
};

// Throws NilObjectException when p is empty; returns p for chaining.
template <typename P>
P& RequireObject(P& p, const char* what = "Nil object") {
    if (!p) throw NilObjectException(what);
    return p;
}

} // namespace Framework

namespace Framework {

// Raised where a value is not of the type an operation needs.
class TypeMismatchException : public RuntimeException {
public:
    explicit TypeMismatchException(const std::string& message = "Type mismatch") : RuntimeException(message) {}
};

} // namespace Framework
