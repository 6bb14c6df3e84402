#include "controls/Artwork.h"

#include "controls/ImgBtn.h"
#include "controls/MySpeedButton.h"

#include <QFile>

namespace fx {

QImage artwork(const QString& name) {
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
