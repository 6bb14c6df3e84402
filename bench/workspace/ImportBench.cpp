// Loads a folder into library tiles the way the folder list does (count,
// progress window, import worker, one tile per picture) and prints the time
// and the process's memory. Also makes the benchmark's pictures.
//
//   workspace_import_bench generate <folder> <count> <width> <height>
//   workspace_import_bench load <folder> [rounds]
#include "app/Sglobal.h"
#include "platform/Application.h"
#include "platform/SkinControls.h"
#include "platform/image/ImageIO.h"
#include "workspace/StartUp.h"
#include "workspace/ThreadImportPic.h"
#include "workspace/sFormMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Photo-like content (gradients and noise), so the files have a camera's
// size; each file differs by a coloured patch.
int generate(const QString& folder, int count, int width, int height) {
    QDir().mkpath(folder);
    QRandomGenerator rng(42);
    QImage base(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(base.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(rng.bounded(40));
            row[x] = qRgb((x * 200 / width + noise) & 0xff, (y * 180 / height + noise) & 0xff,
                          (120 + noise) & 0xff);
        }
    }
    for (int n = 0; n < count; ++n) {
        QImage img = base;
        QPainter p(&img);
        p.fillRect(QRect((n * 97) % (width / 2), (n * 53) % (height / 2), width / 3, height / 3),
                   QColor::fromHsv((n * 37) % 360, 200, 220));
        p.end();
        fx::SaveParams params;
        params.jpegQuality = 90;
        fx::ImageIO::save(
            img, folder + QStringLiteral("/IMG_%1.jpg").arg(n, 4, 10, QLatin1Char('0')), params);
    }
    return 0;
}

int load(const QString& folder, int rounds) {
    createForms(*fx::Application::instance());
    FormMain->show();
    fx::Application::processMessages();
    const long before = residentKb();
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        FormMain->bsSkinComboBox1->insertItem(0, folder);
        FormMain->bsSkinComboBox1->setItemIndex(0);
        const double ms = clock.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        std::printf("round %d: %d tiles in %.1f ms\n", r + 1, int(FormMain->photoList->size()), ms);
    }
    while (ThreadImportPic::liveCount() > 0)
        fx::Application::processMessages();
    fx::Application::processMessages();
    const long after = residentKb();
#ifdef __GLIBC__
    const struct mallinfo2 mi = mallinfo2();
    std::printf("heap: %.1f MB in use, %.1f MB free (kept by malloc), %.1f MB mapped\n",
                mi.uordblks / 1048576.0, mi.fordblks / 1048576.0, mi.hblkhd / 1048576.0);
#endif
    std::printf("best %.1f ms; tiles %d; resident %.1f MB (before load %.1f MB)\n", best,
                int(FormMain->photoList->size()), after / 1024.0, before / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FOTOLUX_NO_WEBENGINE", "1");
    fx::Application app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args[1] == QLatin1String("generate"))
        return generate(args[2], args[3].toInt(), args[4].toInt(), args[5].toInt());
    if (args.size() >= 3 && args[1] == QLatin1String("load")) {
        QTemporaryDir work;
        workPath = work.path();
        return load(args[2], args.size() >= 4 ? args[3].toInt() : 1);
    }
    std::fprintf(stderr, "usage: %s generate <folder> <count> <w> <h> | load <folder> [rounds]\n",
                 argv[0]);
    return 2;
}
