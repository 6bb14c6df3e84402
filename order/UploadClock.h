#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// The times the upload window shows.
class UploadClock {
public:
    // How long the whole order would take at the rate of the latest block:
    // totalBytes x ms / (bytes x 1000), cut toward zero. Nothing for a block
    // of no bytes.
    static std::optional<qint64> estimateSeconds(qint64 totalBytes, qint64 milliseconds,
                                                 qint64 blockBytes);
    // "1小时2分钟5秒"
    static QString text(qint64 seconds);
};
