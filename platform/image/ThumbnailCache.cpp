#include "platform/image/ThumbnailCache.h"

#include "platform/image/Canvas.h"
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
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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
    const QSize size =
        codec::Canvas::shrunkTo(picture.width(), picture.height(), ThumbnailCache::NormalSide);
    QImage thumb = size == picture.size() ? picture : ImageOps::stretched(picture, size);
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

// Writes the entries of decoded pictures on a thread of its own, at a low
// priority, so that a first open makes its tiles as fast as without the
// cache: the PNG, the temporary file and its renaming cost about a fifth of
// a decode. The pictures that wait are held in memory up to a bound; past
// it only the file's name waits, and this thread decodes it again once the
// others are done, instead of the tiles waiting for the cache.
class EntryWriter {
public:
    static EntryWriter& instance() {
        static EntryWriter writer;
        return writer;
    }
    ~EntryWriter() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
            queue_.clear(); // only a decode more, at the next open
        }
        work_.notify_all();
        if (thread_.joinable()) {
            // The entry under way is finished at the ordinary priority: in
            // the idle class a busy machine could hold the client's exit
            // behind it for as long as it stays busy.
            const sched_param normal{};
            pthread_setschedparam(thread_.native_handle(), SCHED_OTHER, &normal);
            thread_.join();
        }
    }

    // False when there is no writer: the caller writes the entry itself.
    bool add(const QString& path, const Stamp& stamp, const QImage& picture, QSize fullSize) {
        {
            const std::lock_guard lock(mutex_);
            if (quit_)
                return false;
            if (!thread_.joinable()) {
                try {
                    thread_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    return false;
                }
            }
            const qint64 bytes = picture.sizeInBytes();
            if (bytes_ + bytes <= kMaxBytes) {
                queue_.push_back({path, stamp, picture, fullSize});
                bytes_ += bytes;
            } else {
                queue_.push_back({path, {}, QImage(), {}});
            }
        }
        work_.notify_one();
        return true;
    }

    // Before the file's entry is written anew: an older one still waiting
    // must not land over it.
    void cancel(const QString& path) {
        std::unique_lock lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->path == path) {
                bytes_ -= it->picture.sizeInBytes();
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
        idle_.wait(lock, [&] { return current_ != path; });
    }

    void flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return queue_.empty() && current_.isNull(); });
    }

private:
    struct Pending {
        QString path;
        Stamp stamp;
        QImage picture;
        QSize fullSize;
    };
    // About 150 decodes of 12-megapixel photos, shrunk as read.
    static constexpr qint64 kMaxBytes = 24 * 1024 * 1024;

    void run() {
        // Behind the decodes and the window: this thread only saves work
        // for the next open, so it runs on what they leave idle. Both
        // steps down need no right; the nice value where the idle class is
        // refused.
        const sched_param idle{};
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0)
            setpriority(PRIO_PROCESS, id_t(gettid()), 19);
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_)
                return;
            Pending p = std::move(queue_.front());
            queue_.pop_front();
            bytes_ -= p.picture.sizeInBytes();
            current_ = p.path;
            lock.unlock();
            write(p);
            p.picture = QImage();
            lock.lock();
            current_ = QString();
            idle_.notify_all();
        }
    }

    static void write(Pending& p) {
        if (p.picture.isNull()) {
            // Stamped before the decode, as thumbnail() does; and no decode
            // for a cache that cannot take it.
            if (!makeFolders() || !stampOf(p.path, &p.stamp))
                return;
            try {
                p.picture = ImageIO::loadThumbnail(p.path, ThumbnailCache::NormalSide, &p.fullSize);
            } catch (...) {
                return; // gone or damaged since: no entry
            }
        }
        storeStamped(p.path, p.stamp, p.picture, p.fullSize);
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Pending> queue_;
    qint64 bytes_ = 0;
    QString current_; // the entry being written, outside the lock
    bool quit_ = false;
    std::thread thread_;
};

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
    EntryWriter::instance().cancel(path);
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
    if (stamped && !EntryWriter::instance().add(path, stamp, picture, full))
        storeStamped(path, stamp, picture, full);
    if (fullSize)
        *fullSize = full;
    return picture;
}

void ThumbnailCache::flush() {
    EntryWriter::instance().flush();
}

} // namespace fx
