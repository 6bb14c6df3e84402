#include "workspace/WebPages.h"

#include "service/ServiceHost.h"

QString serviceUrl(const QString& path) {
    return QStringLiteral("http://") + fx::serviceHostSetting() + path;
}
