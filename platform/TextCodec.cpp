/*
 * Converts between GBK bytes and QString with Qt's codecs. If the GBK codec is unavailable, it
 * falls back to Latin-1, one byte per character.
 */
#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace fx {

QString fromGbk(const QByteArray& gbk) {
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLatin1(gbk);
    return decoder.decode(gbk);
}

QByteArray toGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

std::string toGbkString(const QString& text) {
    return toGbk(text).toStdString();
}

} // namespace fx
