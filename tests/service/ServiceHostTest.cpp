// The service host setting and the default endpoint built from it.
#include "service/ServiceHost.h"
#include "ServiceFixture.h"
#include "common/TempDir.h"

#include <QSettings>

namespace {
// Writes the value under the key serviceHost in a per-user INI store; sync() flushes it to disk so
// that the next read of the setting sees it.
void setHost(const QString& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Fotolux", "Fotolux");
    store.setValue("serviceHost", value);
    store.sync();
}
} // namespace

TEST(ServiceHost, SettingGivesHostAndEndpoint) {
    TempDir tmp;
    // With settings isolated and nothing written yet, the default host is expected, and the
    // endpoint adds port 8080 and the fixed service path to it.
    tmp.isolateSettings();
    EXPECT_EQ(fx::serviceHostSetting(), "www.fotolux.example");
    EXPECT_EQ(fx::serviceEndpoint(),
              "http://www.fotolux.example:8080/WebModule1/services/SessionServer");

    struct Case {
        const char* setting;
        const char* host;
        const char* endpoint;
    };
    // Surrounding spaces are trimmed, an explicit port replaces 8080, and bracketed IPv6 literals
    // are kept. An empty value, or one holding a slash or CR/LF, falls back to the default host.
    const Case cases[] = {
        {"print.example.com", "print.example.com",
         "http://print.example.com:8080/WebModule1/services/SessionServer"},
        {"  print.example.com:9090 ", "print.example.com:9090",
         "http://print.example.com:9090/WebModule1/services/SessionServer"},
        {"[::1]", "[::1]", "http://[::1]:8080/WebModule1/services/SessionServer"},
        {"[::1]:81", "[::1]:81", "http://[::1]:81/WebModule1/services/SessionServer"},
        {"", "www.fotolux.example",
         "http://www.fotolux.example:8080/WebModule1/services/SessionServer"},
        // Anything that would change the URL's path or the header lines.
        {"evil.example/x", "www.fotolux.example",
         "http://www.fotolux.example:8080/WebModule1/services/SessionServer"},
        {"a.example\r\nX-Injected: 1", "www.fotolux.example",
         "http://www.fotolux.example:8080/WebModule1/services/SessionServer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setHost(QString::fromUtf8(c.setting));
        EXPECT_EQ(fx::serviceHostSetting(), QString::fromUtf8(c.host));
        EXPECT_EQ(fx::serviceEndpoint(), QString::fromUtf8(c.endpoint));
    }
}

TEST_F(ServiceTest, NullEndpointMeansTheConfiguredHost) {
    TempDir tmp;
    tmp.isolateSettings();
    // Points the setting at the local test server's host:port, so a null endpoint passed to
    // callLogin has to resolve through it.
    setHost(QString::fromStdString(stub.hostPort()));
    // Starts at -7 so that the check below shows callLogin actually wrote the level.
    int level = -7;
    ASSERT_EQ(callLogin(ctx(), nullptr, nullptr, "alice", "secret", level), 0);
    EXPECT_EQ(level, 2);
    // The Host header matching the configured host:port shows that the request followed the
    // setting.
    EXPECT_EQ(stub.lastRequest().header("Host"), stub.hostPort());
}
