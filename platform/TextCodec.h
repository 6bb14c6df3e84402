#pragma once
#include <QByteArray>
#include <QString>
#include <string>

namespace fx {

// Text is UTF-8 inside the program; the service and baseinfo.ini speak GBK
// (code page 936). These two are the only crossings.
QString fromGbk(const QByteArray& gbk);
QByteArray toGbk(const QString& text);
// The same as the byte string the service calls take.
std::string toGbkString(const QString& text);

} // namespace fx
