#pragma once
#include <stdexcept>
#include <string>

namespace vx {

// The general exception class: carries a finished message text.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that does not convert to the number or date asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index or argument outside its range ("Argument out of range").
class EArgumentOutOfRangeException : public Exception {
public:
    EArgumentOutOfRangeException() : Exception("Argument out of range") {}
    using Exception::Exception;
};

}  // namespace vx
