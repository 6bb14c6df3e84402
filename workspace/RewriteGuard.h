#pragma once
#include <QString>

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
};
