/*
 * Shows a frameless splash window whose shape is cut from a mask picture. The constructor loads
 * the mask, shows it under the artwork label and keeps it in mask_. FormShow turns the mask into a
 * region and sets that region as the window mask, clipped to the label's size.
 */
#include "workspace/sFormSplash.h"

#include "platform/Application.h"

#include <QLabel>
#include <QPixmap>

TFormSplash* FormSplash = nullptr;

QRegion regionFromMask(const QImage& mask) {
    const QImage rgb = mask.convertToFormat(QImage::Format_RGB32);
    QRegion region;
    // Row by row, each run of pixels that are not exactly white joins the
    // region.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < rgb.width()) {
            // Alpha is ignored by the 0xFFFFFF test. For example, a row of white, white, black,
            // black, white gives one rect at x = 2 with width 2.
            while (x < rgb.width() && (line[x] & 0xFFFFFF) == 0xFFFFFF)
                ++x;
            const int start = x;
            while (x < rgb.width() && (line[x] & 0xFFFFFF) != 0xFFFFFF)
                ++x;
            // This is false only when the row ends in white, after the last run.
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

TFormSplash::TFormSplash() : fx::Form(nullptr, false) {
    setObjectName(QStringLiteral("FormSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setClientSize(524, 324);
    mask_ = fx::Application::artwork(QStringLiteral(":/splash/mask.png"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 524, 323);
    Image1->setPixmap(QPixmap::fromImage(mask_));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, 524, 323);
    Image2->setPixmap(
        QPixmap::fromImage(fx::Application::artwork(QStringLiteral(":/splash/splash.png"))));
    centreOnScreen();
}

void TFormSplash::FormShow() {
    const QRegion r = regionFromMask(mask_);
    // An empty region, such as from an all-white or missing mask, leaves the window unshaped
    // rather than invisible.
    if (!r.isEmpty())
        setMask(r.intersected(QRect(0, 0, Image1->width(), Image1->height())));
}
