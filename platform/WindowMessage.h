#pragma once
#include <QEvent>
#include <QString>
#include <QtGlobal>

class QObject;

namespace fx {

// Message numbers shared by the worker threads and their windows. They are
// used as QEvent types as they stand (all lie in Qt's user range).
enum MessageId : int {
    WM_UPLOAD_ORDERBEGUN = 1102,
    WM_UPLOAD_FILENO = 1103,
    WM_UPLOAD_FILESIZE = 1104,
    WM_UPLOAD_FILEPROGRESS = 1105,
    WM_UPLOAD_BLOCKTIME = 1106,
    WM_UPLOAD_STATUSTEXT = 1112,
    WM_UPLOAD_DONE = 1113,
    WM_PREPARE_PROGRESS = 1162,
    WM_PREPARE_DONE = 1163,
    WM_IMPORT_PROGRESS = 1164,
    WM_IMPORT_DONE = 1165,
};

// A window message: a number and two parameters, delivered as a QEvent of
// that number to the receiving object.
class WindowMessage : public QEvent {
public:
    WindowMessage(int msg, qintptr wParam, qintptr lParam)
        : QEvent(QEvent::Type(msg)), msg_(msg), wParam(wParam), lParam(lParam) {}
    int msg() const { return msg_; }
    qintptr wParam;
    qintptr lParam;
    qintptr result = 0;

private:
    int msg_;
};

// Sends and waits until the receiver has handled the message, also from a
// worker thread (the worker blocks; the receiver's thread must be running its
// event loop). Answers the handler's result, 0 when the receiver is gone.
qintptr sendMessage(QObject* receiver, int msg, qintptr wParam = 0, qintptr lParam = 0);

// Queues the message and returns at once (the notify send).
void postMessage(QObject* receiver, int msg, qintptr wParam = 0, qintptr lParam = 0);

// A heap record carrying one text with a message; the receiver deletes it.
struct s_msg {
    QString text;
};

} // namespace fx
