#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace fx {

// The thumbnail cache that file managers and photo viewers share on the
// desktop (the freedesktop.org thumbnail standard): "normal" thumbnails of at
// most 128 pixels a side, one PNG a file under
// $XDG_CACHE_HOME/thumbnails/normal (or ~/.cache/thumbnails/normal), named by
// the MD5 of the file's URI and valid while the Thumb::MTime (and Thumb::Size,
// where it is given) they carry match the file.
//
// Every call may run on several threads at once. A cache that cannot be read
// or written only costs the decode it would have saved.
class ThumbnailCache {
public:
    static constexpr int NormalSide = 128;

    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails.
    static QString folder();
    // The file's URI as the standard hashes it: file:// and the absolute
    // path's bytes, percent-encoded as GLib encodes them.
    static QByteArray uriOf(const QString& path);
    // Where the file's normal thumbnail is kept.
    static QString entryOf(const QString& path);

    // A small picture of the file as ImageIO::loadThumbnail(path, NormalSide,
    // fullSize) gives it, but taken from the cache when it holds a fresh
    // thumbnail of the file, from this client or another program. A decoded
    // one goes into the cache for the next time, written behind the caller's
    // back (see flush()). Throws fx::EFOpenError as
    // loadThumbnail does.
    static QImage thumbnail(const QString& path, QSize* fullSize = nullptr);

    // The cache's fresh thumbnail of the file, or a null picture. fullSize
    // receives the picture's upright size: as the entry states it, else as the
    // file's header says.
    static QImage lookup(const QString& path, QSize* fullSize = nullptr);

    // Puts the file's thumbnail into the cache, made from its picture (whole,
    // or already small) of upright size fullSize: after the file's pixels
    // were rewritten, so that no program shows the old picture. False when
    // the cache cannot take it.
    static bool store(const QString& path, const QImage& picture, QSize fullSize);

    // Waits until the entries thumbnail() left to be written are in the
    // cache. Those still waiting when the client quits are dropped: they
    // only cost a decode at the next open.
    static void flush();
};

} // namespace fx
