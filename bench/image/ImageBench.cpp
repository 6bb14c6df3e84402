// Folder loading and editing costs on a 24-megapixel camera-sized JPEG,
// generated at start into a scratch folder; the preview's slider step and
// re-fit and the tile of a non-JPEG picture on a 12-megapixel photo, each
// beside the way it was done before (the photo shrunk whole again by the
// area average, which served every 32-bit picture).
#include "BenchPhotos.h"
#include "platform/ImageView.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

struct Fixture {
    QTemporaryDir dir;
    QString jpeg;
    QImage picture;
    Fixture() {
        jpeg = dir.filePath("photo24mp.jpg");
        picture = benchphotos::photoLike(Width, Height);
        fx::SaveParams params;
        params.jpegQuality = 92;
        fx::ImageIO::save(picture, jpeg, params);
        std::fprintf(stderr, "generated %s: %lld bytes\n", qPrintable(jpeg),
                     static_cast<long long>(QFileInfo(jpeg).size()));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void LoadJpegFull(benchmark::State& state) {
    const QString path = fixture().jpeg;
    for (auto _ : state) {
        QImage image = fx::ImageIO::load(path);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(Width * Height / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void LoadJpegThumbnail72(benchmark::State& state) {
    const QString path = fixture().jpeg;
    QSize full;
    for (auto _ : state) {
        QImage thumb = fx::ImageIO::loadThumbnail(path, 72, &full);
        benchmark::DoNotOptimize(thumb.constBits());
    }
    state.SetLabel(QStringLiteral("decoded at 1/8 of %1x%2")
                       .arg(full.width())
                       .arg(full.height())
                       .toStdString());
}

void SaveJpegQuality100(benchmark::State& state) {
    const QImage& picture = fixture().picture;
    fx::SaveParams params;
    params.jpegQuality = 100;
    const QString path = fixture().dir.filePath("copy100.jpg");
    for (auto _ : state)
        fx::ImageIO::save(picture, path, params);
    state.SetLabel(QStringLiteral("%1 bytes").arg(QFileInfo(path).size()).toStdString());
}

void RotateLeft(benchmark::State& state) {
    const QImage& picture = fixture().picture;
    for (auto _ : state) {
        QImage turned = fx::ImageOps::rotated(picture, 90);
        benchmark::DoNotOptimize(turned.constBits());
    }
}

// The 12-megapixel photo of the preview and the tiles, and the same opaque
// pixels as straight ARGB32: shrunk, that takes the area average, the way
// every 32-bit picture was shrunk before.
struct Photo12 {
    QTemporaryDir dir;
    QImage picture = benchphotos::photoLike(4000, 3000);
    QImage asAveraged = picture.convertToFormat(QImage::Format_ARGB32);
    QString bmp = dir.filePath("photo12mp.bmp");
    QString tif = dir.filePath("photo12mp.tif");
    Photo12() {
        fx::ImageIO::save(picture, bmp);
        fx::ImageIO::save(picture, tif);
    }
};

Photo12& photo12() {
    static Photo12 p;
    return p;
}

constexpr QSize PreviewSize(640, 480);

// The preview drawn as the screen would be: its paint event into a picture.
void paint(fx::ImageView& view, QImage& screen) {
    view.render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
}

// A brightness step with the adjustment window open: the preview adjusts the
// shrunk picture it holds.
void PreviewSliderStep(benchmark::State& state) {
    fx::ImageView view;
    view.resize(PreviewSize);
    view.setImage(photo12().picture);
    QImage screen(PreviewSize, QImage::Format_RGB32);
    paint(view, screen);
    int step = 0;
    for (auto _ : state) {
        view.setChannelOffset(0, ++step % 50);
        paint(view, screen);
    }
}

// The same step as it was: the whole photo averaged down again, then adjusted.
void PreviewSliderStepBefore(benchmark::State& state) {
    const QImage& photo = photo12().asAveraged;
    const QSize fitted = photo.size().scaled(PreviewSize, Qt::KeepAspectRatio);
    int step = 0;
    for (auto _ : state) {
        QImage piece = fx::ImageOps::stretched(photo, fitted);
        fx::ImageOps::adjust(piece, 0, ++step % 50, 0, 0);
        benchmark::DoNotOptimize(piece.constBits());
    }
}

// The preview fitted again after the window was resized.
void PreviewRefit(benchmark::State& state) {
    fx::ImageView view;
    view.setImage(photo12().picture);
    QImage screen(PreviewSize, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        view.resize(PreviewSize - QSize(++step % 2 * 40, 0));
        paint(view, screen);
    }
}

void PreviewRefitBefore(benchmark::State& state) {
    const QImage& photo = photo12().asAveraged;
    int step = 0;
    for (auto _ : state) {
        const QSize view = PreviewSize - QSize(++step % 2 * 40, 0);
        QImage piece =
            fx::ImageOps::stretched(photo, photo.size().scaled(view, Qt::KeepAspectRatio));
        benchmark::DoNotOptimize(piece.constBits());
    }
}

// A tile of a 12-megapixel BMP or TIFF.
void ThumbnailNonJpeg(benchmark::State& state) {
    const QString path = state.range(0) ? photo12().tif : photo12().bmp;
    QSize full;
    for (auto _ : state) {
        QImage thumb = fx::ImageIO::loadThumbnail(path, 72, &full);
        benchmark::DoNotOptimize(thumb.constBits());
    }
    state.SetLabel(state.range(0) ? "TIFF" : "BMP");
}

// As it was: decoded whole, then averaged down (the decode as today, the
// shrink of its opaque pixels timed through the average).
void ThumbnailNonJpegBefore(benchmark::State& state) {
    const QString path = state.range(0) ? photo12().tif : photo12().bmp;
    for (auto _ : state) {
        QImage picture = fx::ImageIO::load(path);
        state.PauseTiming();
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        state.ResumeTiming();
        QImage thumb = fx::ImageOps::stretched(picture, QSize(72, 54));
        benchmark::DoNotOptimize(thumb.constBits());
    }
    state.SetLabel(state.range(0) ? "TIFF" : "BMP");
}

// The shrink alone, which the decode hides in the two above.
void ShrinkForTile(benchmark::State& state) {
    const QImage& photo = photo12().picture;
    for (auto _ : state) {
        QImage thumb = fx::ImageOps::stretched(photo, QSize(72, 54));
        benchmark::DoNotOptimize(thumb.constBits());
    }
}

void ShrinkForTileBefore(benchmark::State& state) {
    const QImage& photo = photo12().asAveraged;
    for (auto _ : state) {
        QImage thumb = fx::ImageOps::stretched(photo, QSize(72, 54));
        benchmark::DoNotOptimize(thumb.constBits());
    }
}

BENCHMARK(PreviewSliderStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PreviewSliderStepBefore)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PreviewRefit)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PreviewRefitBefore)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ThumbnailNonJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ThumbnailNonJpegBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ShrinkForTile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ShrinkForTileBefore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(LoadJpegFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadJpegThumbnail72)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveJpegQuality100)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RotateLeft)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// The preview is a widget: the benchmarks run with an application object,
// headless.
int main(int argc, char** argv) {
    benchphotos::headless();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
