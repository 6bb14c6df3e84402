#pragma once
// Picture files our own writers never make, built with the libraries
// directly: files that hold more than one picture, or more than 8 bits a
// colour sample; and the metadata a camera leaves in its files.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace fixtures {

// A GIF of `frames` frames of 8 x 6, each a different colour.
void writeAnimatedGif(const QString& path, int frames);
// A TIFF of `pages` RGB pages of 8 x 6 at `bits` (8 or 16) bits a sample.
void writeTiff(const QString& path, int pages, int bits = 8);
// An RGB TIFF of the picture's rows as they are, tagged with an orientation
// (1..8) that says how to show them; in strips of two rows.
void writeOrientedTiff(const QString& path, const QImage& stored, int orientation);
// An RGB PNG of 8 x 6 at 16 bits a sample.
void writePng16(const QString& path);
// A camera's EXIF block at its smallest, as SaveParams::exif holds it: the
// TIFF-structured bytes, little endian, one entry saying orientation 6 (the
// picture stored lying on its side, turned right to be shown).
QByteArray turnedRightExif();

} // namespace fixtures
