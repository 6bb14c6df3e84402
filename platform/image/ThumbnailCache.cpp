#include "platform/image/ThumbnailCache.h"

#include "platform/image/ImageHeader.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace fx {
namespace {

const QString KeyUri = QStringLiteral("Thumb::URI");
const QString KeyMTime = QStringLiteral("Thumb::MTime");
const QString KeySize = QStringLiteral("Thumb::Size");
const QString KeyWidth = QStringLiteral("Thumb::Image::Width");
const QString KeyHeight = QStringLiteral("Thumb::Image::Height");

// What the standard checks a thumbnail against: the file's st_mtime (whole
// seconds) and its length.
struct Stamp {
    qint64 mtime = 0;
    qint64 size = 0;
};

bool stampOf(const QString& path, Stamp* stamp) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp->mtime = qint64(st.st_mtime);
    stamp->size = qint64(st.st_size);
    return true;
}

QString cacheHome() {
    // A relative XDG_CACHE_HOME is to be ignored, as the base directory
    // standard says.
    const QString xdg = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.cache");
}

QString normalFolder() {
    return ThumbnailCache::folder() + QStringLiteral("/normal");
}

// The cache's folders are private to the user (0700); folders that are
// there already are left as they are.
bool makeFolders() {
    const QString normal = normalFolder();
    for (const QString& dir : {cacheHome(), ThumbnailCache::folder(), normal}) {
        if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(normal).isDir();
}

// The sides the entry states, turned as its thumbnail stands: other
// programs state the file's stored sides, whatever its orientation.
QSize statedSize(const QImage& thumb) {
    bool okW = false, okH = false;
    const int w = thumb.text(KeyWidth).toInt(&okW);
    const int h = thumb.text(KeyHeight).toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0)
        return {};
    const QSize stated(w, h);
    const bool thumbWide = thumb.width() > thumb.height();
    const bool thumbTall = thumb.height() > thumb.width();
    if ((thumbWide && h > w) || (thumbTall && w > h))
        return stated.transposed();
    return stated;
}

QImage lookupStamped(const QString& path, const Stamp& stamp, QSize* fullSize) {
    const QByteArray uri = ThumbnailCache::uriOf(path);
    QImageReader reader(ThumbnailCache::entryOf(path), "png");
    QImage thumb;
    if (!reader.read(&thumb) || thumb.isNull())
        return {};
    if (thumb.text(KeyUri).toLatin1() != uri)
        return {};
    bool ok = false;
    if (thumb.text(KeyMTime).toLongLong(&ok) != stamp.mtime || !ok)
        return {};
    const QString size = thumb.text(KeySize);
    if (!size.isEmpty() && size.toLongLong() != stamp.size)
        return {};
    QSize full = statedSize(thumb);
    if (full.isEmpty())
        full = ImageHeader::uprightSize(path);
    if (full.isEmpty())
        return {};
    if (fullSize)
        *fullSize = full;
    // As the decoders hand pictures back (another program's PNG may be
    // grey or indexed).
    return thumb.convertToFormat(thumb.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

bool storeStamped(const QString& path, const Stamp& stamp, const QImage& picture, QSize fullSize) {
    if (picture.isNull() || fullSize.isEmpty() || !makeFolders())
        return false;
    const QString entry = ThumbnailCache::entryOf(path);
    // Written beside the entry and renamed into place, so that no reader
    // ever sees half a thumbnail; a temporary file is the user's alone (0600).
    QTemporaryFile temp(entry + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return false;
    const int side = ThumbnailCache::NormalSide;
    QImage thumb =
        std::max(picture.width(), picture.height()) > side
            ? ImageOps::stretched(picture, picture.size().scaled(side, side, Qt::KeepAspectRatio))
            : picture;
    if (thumb.isNull())
        return false;
    thumb.setText(KeyUri, QString::fromLatin1(ThumbnailCache::uriOf(path)));
    thumb.setText(KeyMTime, QString::number(stamp.mtime));
    thumb.setText(KeySize, QString::number(stamp.size));
    thumb.setText(KeyWidth, QString::number(fullSize.width()));
    thumb.setText(KeyHeight, QString::number(fullSize.height()));
    thumb.setText(QStringLiteral("Software"), QStringLiteral("Fotolux Snapmoor!"));
    QImageWriter writer(&temp, "png");
    // Stored without deflating: compressed, writing a thumbnail cost as much
    // as decoding the photo, and a first open must not wait for the cache.
    writer.setCompression(0);
    if (!writer.write(thumb) || !temp.flush())
        return false;
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(entry).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}

} // namespace

QString ThumbnailCache::folder() {
    return cacheHome() + QStringLiteral("/thumbnails");
}

QByteArray ThumbnailCache::uriOf(const QString& path) {
    // GLib leaves the sub-delimiters a path may hold as they are, and so
    // must we: the name is the hash of exactly these bytes.
    const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return QByteArrayLiteral("file://") + local.toPercentEncoding("/!$&'()*+,:=@");
}

QString ThumbnailCache::entryOf(const QString& path) {
    const QByteArray md5 = QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex();
    return normalFolder() + QLatin1Char('/') + QString::fromLatin1(md5) + QStringLiteral(".png");
}

QImage ThumbnailCache::lookup(const QString& path, QSize* fullSize) {
    Stamp stamp;
    return stampOf(path, &stamp) ? lookupStamped(path, stamp, fullSize) : QImage();
}

bool ThumbnailCache::store(const QString& path, const QImage& picture, QSize fullSize) {
    Stamp stamp;
    return stampOf(path, &stamp) && storeStamped(path, stamp, picture, fullSize);
}

QImage ThumbnailCache::thumbnail(const QString& path, QSize* fullSize) {
    Stamp stamp;
    const bool stamped = stampOf(path, &stamp);
    QSize full;
    if (stamped) {
        QImage cached = lookupStamped(path, stamp, &full);
        if (!cached.isNull()) {
            if (fullSize)
                *fullSize = full;
            return cached;
        }
    }
    QImage picture = ImageIO::loadThumbnail(path, NormalSide, &full);
    // Stamped before the decode: a file changed meanwhile leaves an entry
    // that is already stale, never a fresh one of the old picture.
    if (stamped)
        storeStamped(path, stamp, picture, full);
    if (fullSize)
        *fullSize = full;
    return picture;
}

} // namespace fx
