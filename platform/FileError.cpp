#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fx {

QString fileErrorCause(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问该文件或文件夹的权限");
    case EROFS:
        return QStringLiteral("磁盘或文件夹是只读的");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件或文件夹已不存在");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正在被其他程序使用");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case ENOMEM:
        return QStringLiteral("内存不足");
    default:
        return QStringLiteral("系统错误（代码 %1）").arg(systemError);
    }
}

namespace {

bool telling(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case EIO:
        return true;
    default:
        return false;
    }
}

} // namespace

int writeErrorOf(const QString& path, int lastError, qint64 bytes) {
    if (telling(lastError))
        return lastError;
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (!QFileInfo(info.absolutePath()).isDir())
        return ENOENT;
    if (QFile::encodeName(info.fileName()).size() > NAME_MAX)
        return ENAMETOOLONG;
    if (info.isDir())
        return EISDIR;
    if (::access(folder.constData(), W_OK) != 0)
        return errno;
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return errno;
    struct statvfs fs {};
    if (::statvfs(folder.constData(), &fs) == 0 &&
        qint64(fs.f_bavail) * qint64(fs.f_frsize) < bytes)
        return ENOSPC;
    return lastError;
}

int readErrorOf(const QString& path, int lastError) {
    if (telling(lastError))
        return lastError;
    const QFileInfo info(path);
    if (!info.exists())
        return ENOENT;
    if (info.isDir())
        return EISDIR;
    if (!info.isReadable())
        return EACCES;
    return lastError;
}

QString openFailureText(const QString& path, const QString& cause) {
    return QStringLiteral("无法打开文件“%1”：%2。").arg(QDir::toNativeSeparators(path), cause);
}

QString saveFailureText(const QString& path, const QString& cause) {
    return QStringLiteral("无法保存文件“%1”：%2。").arg(QDir::toNativeSeparators(path), cause);
}

} // namespace fx
