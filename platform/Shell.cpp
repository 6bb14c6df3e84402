#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace fx {

bool shellOpen(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

bool startProgram(const QString& program, const QStringList& args) {
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, args, QFileInfo(program).absolutePath());
}

bool moveToTrash(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    // Qt falls back to a trash folder in the current directory when the
    // user's data folder does not exist yet; make sure it does.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        QDir().mkpath(data);
    return QFile::moveToTrash(path);
}

bool openHelpFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int screenWidth() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

} // namespace fx
