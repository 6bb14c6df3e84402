// Folder loading and editing costs on a 24-megapixel camera-sized JPEG,
// generated at start into a scratch folder.
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

// Smooth shading with fine noise, so the JPEG is about as large as a camera's.
QImage photoLike() {
    QImage image(Width, Height, QImage::Format_RGB32);
    unsigned seed = 1;
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const int r = 128 + int(90 * std::sin(x / 400.0)) + noise;
            const int g = 128 + int(90 * std::cos(y / 300.0)) + noise;
            const int b = (x + y) * 255 / (Width + Height) + noise;
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

struct Fixture {
    QTemporaryDir dir;
    QString jpeg;
    QImage picture;
    Fixture() {
        jpeg = dir.filePath("photo24mp.jpg");
        picture = photoLike();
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

BENCHMARK(LoadJpegFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadJpegThumbnail72)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveJpegQuality100)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RotateLeft)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
