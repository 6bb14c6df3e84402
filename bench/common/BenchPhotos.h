#pragma once
#include <QImage>
#include <QString>

// Camera-like pictures for the benchmarks, and what the process costs.
namespace benchphotos {

// Photo-like content (gradients and noise), so a JPEG of it is about as
// large as a camera's.
QImage photoLike(int width, int height);

// count JPEGs (quality 90) named IMG_0000.jpg … in folder, each differing
// from the others by a coloured patch. Existing files are kept.
void write(const QString& folder, int count, int width, int height);
QString nameOf(int n);

// Resident memory of this process in kB (-1 when unknown).
long residentKb();
// The most it has been resident at any time, in kB (-1 when unknown).
long peakResidentKb();

// Milliseconds since an arbitrary start, for timing.
double nowMs();

// Called before the application object is made: offscreen unless a platform
// was chosen, and no web engine, which no benchmark shows.
void headless();

} // namespace benchphotos
