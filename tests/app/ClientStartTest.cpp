// The client itself started on a desktop with no display it can use: one
// line of Chinese and a failing exit status, not Qt's English abort.
#include "common/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(ClientStart, WaylandWithoutAnXServerSaysSoInChineseAndFails) {
    TempDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-fotolux-none"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
    env.insert(QStringLiteral("HOME"), work.path());
    QProcess client;
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(work.path());
    client.start(QStringLiteral(FOTOLUX_CLIENT), {});
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << "the client aborted";
    EXPECT_NE(client.exitCode(), 0);
    const QString said = QString::fromUtf8(client.readAllStandardError());
    EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("图形显示"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("plugin"))) << said.toStdString();
    EXPECT_TRUE(client.readAllStandardOutput().isEmpty());
}
