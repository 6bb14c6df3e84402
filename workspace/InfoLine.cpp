/*
 * Builds the Chinese-labelled info line; the file size is in whole kilobytes, rounded down, so
 * 2047 bytes show as 1 kb.
 */
#include "workspace/InfoLine.h"

QString InfoLine::build(int width, int height, qint64 fileBytes, const QString& suggestedSize) {
    return QStringLiteral("图像象素：") + QString::number(width) + QLatin1Char('X') +
           QString::number(height) + QStringLiteral(" / ") + QStringLiteral("文件大小：") +
           QString::number(fileBytes / 1024) + QStringLiteral(" kb") + QStringLiteral(" / ") +
           QStringLiteral("建议冲印尺寸：") + suggestedSize;
}
