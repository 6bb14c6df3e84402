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
    window->setStyleSheet(styleSheet());
}

} // namespace fx
