#pragma once
// The framework's exception family. Every failure the program raises derives
// from RuntimeException, so one catch at the event loop reaches them all.
#include <stdexcept>
#include <string>

namespace Framework {

class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& message = "") : std::runtime_error(message) {}
    std::string Message() const { return what(); }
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
