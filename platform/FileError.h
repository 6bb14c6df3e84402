#pragma once
#include <QString>
#include <memory>

class QSaveFile;

namespace fx {

// Why a file could not be read or written, in the customer's words, from the
// system's error number (errno): the disk is full, there is no permission,
// the file or folder is gone, the name is too long. Every message about a
// failed file operation takes its cause from here.
QString fileErrorCause(int systemError);

// The system's error number for a failed write of `bytes` bytes to `path`.
// Libraries that wrap the system calls do not always leave errno telling:
// then the place itself is asked (folder gone, name too long, no right to
// write there, too little space); failing that, `lastError` stands.
int writeErrorOf(const QString& path, int lastError, qint64 bytes = 0);

// The same for a failed read of `path`: gone, a folder, or not readable.
int readErrorOf(const QString& path, int lastError);

// The messages that name a file: the name once and whole, then the cause.
QString openFailureText(const QString& path, const QString& cause);
QString saveFailureText(const QString& path, const QString& cause);

// Writes bytes as the file at path, replacing an older one only once the new
// one is complete: a failed write leaves the old file as it was. Throws
// fx::EFCreateError with saveFailureText and the cause.
void replaceFile(const QString& path, const QByteArray& bytes);

// The same written a piece at a time, so what is written need not be held
// whole in memory first. Nothing replaces the old file before commit(); left
// without it (a failure, an exception), the new one is dropped. Opening
// throws as replaceFile does. The writes never throw, for callers inside C
// libraries: the first failure is kept, every later write fails too, and
// commit() throws it.
class FileReplacer {
public:
    explicit FileReplacer(const QString& path);
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // At the position, which then moves past what was written.
    bool write(const char* data, qint64 count) noexcept;
    bool seek(qint64 position) noexcept;
    qint64 pos() const noexcept { return pos_; }
    qint64 size() const noexcept { return size_; }
    bool failed() const noexcept { return failed_; }
    void commit();

private:
    [[noreturn]] void fail(int error);
    bool failWrite() noexcept;

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    qint64 pos_ = 0;
    qint64 size_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace fx
