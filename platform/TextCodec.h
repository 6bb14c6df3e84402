#pragma once
#include <QByteArray>
#include <QString>

namespace fx {

// Text is UTF-8 inside the program; the service and baseinfo.ini speak GBK
// (code page 936). These two are the only crossings.
QString fromGbk(const QByteArray& gbk);
QByteArray toGbk(const QString& text);

} // namespace fx
