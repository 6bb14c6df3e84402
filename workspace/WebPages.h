#pragma once
#include <QString>

// An address on the service's web site: "http://" + the service host (its
// name or address, without the SOAP service's port) + path.
QString serviceUrl(const QString& path);
