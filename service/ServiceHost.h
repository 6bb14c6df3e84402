#pragma once
// Where the printing service lives. QtCore only, so the web pages of the
// client can use it without pulling in the SOAP engine.
#include <QString>

namespace fx {

// The service host as the setting gives it, "host" or "host:port": the value
// `serviceHost` of the settings store that stands in for the registry key
// \Software\Fotolux (QSettings, INI format, user scope, organisation and
// application "Fotolux" -- the store fx::Registry opens). Surrounding blanks
// are dropped; an empty or missing value, or one holding anything but a
// name, an address and a port, gives defaultServiceHost. Read
// afresh on every call, so a changed setting counts from the next use.
QString serviceHostSetting();

// The host used while no setting names one: a placeholder until the real
// host is configured.
inline constexpr const char* defaultServiceHost = "www.fotolux.example";
// The SOAP service's port when serviceHostSetting() names none.
inline constexpr int defaultServicePort = 8080;
inline constexpr const char* serviceEndpointPath = "/WebModule1/services/SessionServer";

// True when a "host:port" text names a port ("[::1]:80" does, "[::1]" not).
bool hostHasPort(const QString& host);

// The SOAP endpoint of SessionServer: "http://" + serviceHostSetting(), with
// ":8080" added when it names no port, + serviceEndpointPath.
QString serviceEndpoint();

} // namespace fx
