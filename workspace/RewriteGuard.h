#pragma once
#include <QString>

class QImage;
namespace fx {
struct SaveParams;
}

// Every edit writes one picture at 8 bits a sample back over the photo's
// file: the decoders hand back no more. A file that holds more (an animated
// GIF, a multi-page TIFF, 16-bit samples) would lose it, so it is not edited.
class RewriteGuard {
public:
    // What the customer is told; photo names the file.
    static QString refusal(const QString& photo);
    // Throws fx::EFCreateError with the refusal when a rewrite would lose
    // what the file holds, as read into params.
    static void check(const fx::SaveParams& params, const QString& photo);
    // Writes the edited picture over the photo's file (fx::ImageIO::save,
    // whose errors it throws) and gives the desktop's thumbnail cache the new
    // thumbnail, so that no program goes on showing the picture as it was.
    static void rewrite(const QImage& picture, const QString& path, const fx::SaveParams& params);
};
