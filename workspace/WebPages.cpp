#include "workspace/WebPages.h"

#include "service/ServiceHost.h"

#include <QUrl>

QString serviceUrl(const QString& path) {
    // A port in the setting is the SOAP service's; the web site is served
    // on the host's usual web port.
    QString host = QUrl(QStringLiteral("http://") + fx::serviceHostSetting()).host();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://") + host + path;
}
