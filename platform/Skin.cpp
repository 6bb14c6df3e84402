#include "platform/Skin.h"

#include <QFile>
#include <QString>
#include <QWidget>

namespace fx {

const QString& Skin::styleSheet() {
    static const QString sheet = [] {
        QFile f(QStringLiteral(":/skin/skin.qss"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return sheet;
}

void Skin::apply(QWidget* window) {
    window->setAttribute(Qt::WA_StyledBackground, true);
    // Windows rarely carry meta-objects of their own, so the sheet finds
    // them by this property rather than by class.
    window->setProperty("fxSkinned", true);
    window->setStyleSheet(styleSheet());
}

} // namespace fx
