#pragma once
#include <QString>

// An address on the service's web site: "http://" + the service host + path.
QString serviceUrl(const QString& path);
