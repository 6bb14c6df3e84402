#include "service/ServiceHost.h"

#include <QSettings>

namespace fx {

namespace {
// The value ends up in a URL and in the Host header field: anything but a
// name, an address and a port (a path, a blank, a line break) is refused.
bool isPlainHost(const QString& host) {
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '.' || u == '-' || u == ':' || u == '[' ||
                        u == ']';
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

QString serviceHostSetting() {
    // The same store as fx::Registry (platform/Settings.cpp), spelled out
    // here so that this library needs nothing but QtCore.
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Fotolux"),
                          QStringLiteral("Fotolux"));
    const QString host = store.value(QStringLiteral("serviceHost")).toString().trimmed();
    return isPlainHost(host) ? host : QString::fromLatin1(defaultServiceHost);
}

bool hostHasPort(const QString& host) {
    // A bracketed IPv6 literal has colons of its own: only one after the
    // closing bracket starts a port.
    const qsizetype bracket = host.lastIndexOf(QLatin1Char(']'));
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    return bracket >= 0 ? colon > bracket : colon >= 0;
}

QString serviceEndpoint() {
    QString host = serviceHostSetting();
    if (!hostHasPort(host))
        host += QLatin1Char(':') + QString::number(defaultServicePort);
    return QStringLiteral("http://") + host + QLatin1String(serviceEndpointPath);
}

} // namespace fx
