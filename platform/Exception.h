#pragma once
#include <QString>
#include <stdexcept>

namespace fx {

// The one exception type of the client. Anything that escapes an event handler
// ends in the application object's error display; the program goes on.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A file could not be opened, read or decoded.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be created or written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

} // namespace fx
