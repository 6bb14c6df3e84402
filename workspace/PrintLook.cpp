/*
 * Stores the label's look as a dynamic property, which lookOf reads back, and colours its text
 * with a matching style sheet.
 */
#include "workspace/PrintLook.h"

#include <QLabel>
#include <QVariant>

void PrintLook::setNameLook(QLabel* label, bool cancelled) {
    const QString look = cancelled ? QStringLiteral("label3") : QStringLiteral("label2");
    label->setProperty("skinLook", look);
    label->setStyleSheet(cancelled ? QStringLiteral("color: #c0392b; font-weight: bold;")
                                   : QStringLiteral("color: #0b4f94;"));
}

QString PrintLook::lookOf(const QLabel* label) {
    return label->property("skinLook").toString();
}
