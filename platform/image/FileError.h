#pragma once
#include <QString>

namespace fx {

// Why a file could not be opened, read or written, in the customer's words:
// the system's error number as the failing call left it (errno), with the
// file's own state asked when the number says nothing.
QString fileErrorCause(int systemError, const QString& path = {});

// The messages that name a file: the name once and whole, then the reason.
QString openFailureText(const QString& path, const QString& reason);
QString saveFailureText(const QString& path, const QString& reason);

} // namespace fx
