#include "controls/Artwork.h"

#include "controls/ImgBtn.h"
#include "controls/MySpeedButton.h"

#include <QFile>
#include <QHash>

namespace fx {

namespace {
QImage readArtwork(const QString& name) {
    const QString base = QStringLiteral(":/") + name;
    if (QFile::exists(base))
        return QImage(base);
    for (const char* ext : {".png", ".bmp", ".jpg"}) {
        const QString path = base + QLatin1String(ext);
        if (QFile::exists(path))
            return QImage(path);
    }
    return {};
}
} // namespace

QImage artwork(const QString& name) {
    // Every photo tile asks for the same two backgrounds: decoded once, the
    // copies share their pixels (hundreds of tiles would otherwise hold
    // tens of megabytes of identical cards).
    static QHash<QString, QImage> cache;
    auto it = cache.constFind(name);
    if (it == cache.constEnd())
        it = cache.insert(name, readArtwork(name));
    return *it;
}

void setButtonArt(TImgBtn& button, const QString& name) {
    button.SetPicDown(artwork(name + QStringLiteral("_down")));
    button.SetPicUp(artwork(name + QStringLiteral("_up")));
    button.SetPic(artwork(name));
}

void setSpeedButtonArt(MySpeedButton& button, const QString& name) {
    button.SetGlyphUp(artwork(name));
    button.SetGlyphOver(artwork(name + QStringLiteral("_over")));
    button.SetGlyphDown(artwork(name + QStringLiteral("_down")));
}

} // namespace fx
