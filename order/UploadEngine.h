#pragma once
#include "platform/WorkerThread.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <string>

struct soap;
struct file_struct;
struct myinfo_struct;

// One order sent to the service: login, orderBegin, every file of the list
// in blocks of 102,400 bytes (TranPrepare, TranBlock per block, TranFinish),
// orderEnd. Only a run in which every file went and no stop came ends the
// order; any other run leaves it begun and not ended, so that the customer
// can upload again without a second order on the service. A stop (the
// window's Cancel, which also breaks off the call on the wire) ends the run
// at the next step, and a call that the stop broke off is not reported as a
// network failure. Every step is reported through `notify` as a window
// message (WM_UPLOAD_*); texts travel as a new fx::s_msg in lParam, which the
// receiver deletes. No windows here: the thread posts the messages, tests
// collect them.
//
// The run writes orderId and sid of the order record and destSize and
// status of the entries; nothing else touches them while it runs.
class UploadEngine {
public:
    using Notify = std::function<void(int msg, qintptr wParam, qintptr lParam)>;

    static constexpr qint64 BlockSize = 102400;
    static const QString NetworkText; // "网络传输错误，请检查网络设置后重试"
    static const QString SendingText; // "正在传输"
    static const QString SentText;    // "上传完成"
    static const QString FailedText;  // "上传失败"
    static const QString LoginText;   // "用户ID或密码错误。"
    static const QString UnknownText; // "未知错误："
    // A failed run that no text about the whole order explained.
    static const QString RetryText;

    UploadEngine(struct soap* context, myinfo_struct& info, QList<file_struct*>& files,
                 Notify notify, fx::WorkerThread::StopFlag stop = {});

    // The service's address for tests; empty: the configured endpoint.
    void setEndpoint(const std::string& endpoint) { endpoint_ = endpoint; }

    // The whole run; answers what WM_UPLOAD_DONE carries (0 or -1).
    int run();

private:
    enum class Block { Accepted, Refused, Failed };
    enum class Entry { Next, EndRun };

    Entry sendEntry(int index, file_struct& entry);
    Block sendBlock(const char* data, qint64 size);
    bool stopped() const { return stop_ && stop_->load(); }
    void text(qintptr target, const QString& text);
    // A call failed on the way: the run fails, and says so with the network
    // text unless a stop broke the call off.
    void callFailed(qintptr target);
    const char* ep() const { return endpoint_.empty() ? nullptr : endpoint_.c_str(); }
    std::string user() const;

    struct soap* soap_;
    myinfo_struct& info_;
    QList<file_struct*>& files_;
    Notify notify_;
    fx::WorkerThread::StopFlag stop_;
    std::string endpoint_;
    int result_ = 0;
    int paper_ = 1;
    bool told_ = false; // a text about the whole order went out
};
