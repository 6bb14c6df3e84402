#include "workspace/PhotoFiles.h"

#include "workspace/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>

namespace {

std::filesystem::path fsPath(const QString& p) {
    return std::filesystem::path(p.toStdString());
}

// rename() that fails when the target exists, as the client's users expect.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without the flag: link-and-unlink never replaces either.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // No hard links here (some removable media): check, then rename.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return false;
    return ::rename(f.constData(), t.constData()) == 0;
}

} // namespace

QString PhotoFiles::renamedName(const QString& fullPath, const QString& typed) {
    if (typed.isEmpty() || typed.contains(QLatin1Char('/')) || typed.contains(QChar(0)))
        return {};
    const QString name = QFileInfo(fullPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    const QString result = typed + ext;
    if (result == QLatin1String(".") || result == QLatin1String(".."))
        return {};
    return result;
}

bool PhotoFiles::renamePhoto(const QString& fullPath, const QString& newName,
                             QString* newFullPath) {
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName == QLatin1String(".") ||
        newName == QLatin1String(".."))
        return false;
    const QString target = FolderScan::join(QFileInfo(fullPath).path(), newName);
    if (!QFileInfo::exists(fullPath))
        return false;
    if (target != fullPath && !renameNoReplace(fullPath, target))
        return false;
    if (newFullPath)
        *newFullPath = target;
    return true;
}

bool PhotoFiles::deletePhoto(const QString& fullPath) {
    const QFileInfo info(fullPath);
    if (info.isDir())
        return false;
    return QFile::remove(fullPath);
}

bool PhotoFiles::copyInto(const QString& fullPath, const QString& folder, const QString& fileName) {
    const QString target = FolderScan::join(folder, fileName);
    if (!QFileInfo(fullPath).isFile())
        return false;
    // Copying a photo onto itself would empty it before it is read.
    if (sameFile(fullPath, target))
        return true;
    QFile in(fullPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The copy goes to a temporary file that replaces the target only when
    // it is complete: a full disk leaves an older file of that name as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    out.setPermissions(in.permissions());
    return out.commit();
}

bool PhotoFiles::sameFile(const QString& a, const QString& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), ec);
    return !ec && same;
}

bool PhotoFiles::wouldReplace(const QString& fullPath, const QString& folder,
                              const QString& fileName) {
    const QString target = FolderScan::join(folder, fileName);
    const QFileInfo info(target);
    // A folder in the way is no file to replace: the copy fails and says so.
    return (info.isFile() || info.isSymLink()) && !sameFile(fullPath, target);
}
