#include "order/UploadEngine.h"

#include "app/Records.h"
#include "app/Sglobal.h"
#include "platform/TextCodec.h"
#include "platform/WindowMessage.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <climits>
#include <new>

const QString UploadEngine::NetworkText = QStringLiteral("网络传输错误，请检查网络设置后重试");
const QString UploadEngine::SendingText = QStringLiteral("正在传输");
const QString UploadEngine::SentText = QStringLiteral("上传完成");
const QString UploadEngine::FailedText = QStringLiteral("上传失败");
const QString UploadEngine::LoginText = QStringLiteral("用户ID或密码错误。");
const QString UploadEngine::UnknownText = QStringLiteral("未知错误：");
const QString UploadEngine::RetryText = QStringLiteral("上传失败，订单未完成，请重新上传。");

UploadEngine::UploadEngine(struct soap* context, myinfo_struct& info, QList<file_struct*>& files,
                           Notify notify, fx::WorkerThread::StopFlag stop)
    : soap_(context), info_(info), files_(files), notify_(std::move(notify)),
      stop_(std::move(stop)) {}

std::string UploadEngine::user() const {
    return fx::toGbkString(info_.loginName);
}

void UploadEngine::text(qintptr target, const QString& text) {
    if (target < 0)
        told_ = true;
    auto* record = new fx::s_msg{text};
    notify_(fx::WM_UPLOAD_STATUSTEXT, target, reinterpret_cast<qintptr>(record));
}

void UploadEngine::callFailed(qintptr target) {
    result_ = -1;
    // A stop breaks the call in progress off: that is the customer leaving,
    // not the network failing, and the window is closing anyway.
    if (!stopped())
        text(target, NetworkText);
}

int UploadEngine::run() {
    result_ = 0;
    paper_ = 1;
    told_ = false;
    [&] {
        int level = 0;
        if (callLogin(soap_, ep(), nullptr, user(), fx::toGbkString(info_.password), level) != 0) {
            callFailed(-1);
            return;
        }
        if (level < 0 || level == 1001) {
            text(-1, LoginText);
            result_ = -1;
            return;
        }

        int order = 0;
        if (callOrderBegin(soap_, ep(), nullptr, user(), info_.payStyle,
                           fx::toGbkString(info_.shipStyle), info_.shipFee,
                           fx::toGbkString(info_.notes), fx::toGbkString(info_.toName),
                           fx::toGbkString(info_.toZip), fx::toGbkString(info_.toPhone),
                           fx::toGbkString(info_.toMobile), fx::toGbkString(info_.toAddr),
                           fx::toGbkString(info_.toProvince), fx::toGbkString(info_.toCity),
                           fx::toGbkString(info_.invoString), order) != 0) {
            callFailed(-1);
            return;
        }
        if (order < 0) {
            text(-1, UnknownText + QString::number(order));
            result_ = -1;
            return;
        }
        info_.orderId = order;
        notify_(fx::WM_UPLOAD_ORDERBEGUN, 0, files_.size());

        for (int i = 0; i < files_.size(); ++i) {
            file_struct* entry = files_.at(i);
            if (!entry)
                continue;
            if (sendEntry(i, *entry) == Entry::EndRun)
                return;
        }

        // An order with a file missing or in doubt is left begun and not
        // ended, as a stopped run leaves it: an ended order is one the
        // service would print and ask payment for, and a retry of the upload
        // would then make it a second time.
        if (result_ != 0)
            return;
        if (stopped()) {
            result_ = -1;
            return;
        }
        std::string sid;
        if (callOrderEnd(soap_, ep(), nullptr, user(), order, paper_, sid) != 0) {
            // The order may not be closed on the service: not a finished order.
            callFailed(-1);
        } else if (sid.empty()) {
            result_ = -1;
        } else {
            info_.sid = fx::fromGbk(QByteArray::fromStdString(sid));
        }
    }();
    // A failed run says so once for the whole order, unless a text about
    // the whole order said it already or the customer stopped it.
    if (result_ != 0 && !told_ && !stopped())
        text(-1, RetryText);
    notify_(fx::WM_UPLOAD_DONE, result_, 0);
    return result_;
}

UploadEngine::Entry UploadEngine::sendEntry(int i, file_struct& entry) {
    notify_(fx::WM_UPLOAD_FILENO, 0, i + 1);
    text(i, SendingText);
    entry.status = 1;
    paper_ = entry.paper;

    // A copy that cannot be read whole is not sent at all: zeros in place of
    // the missing bytes would be printed as they stand.
    QByteArray data;
    bool readable = false;
    QFile file(entry.destPath);
    if (file.open(QIODevice::ReadOnly)) {
        const qint64 size = file.size();
        if (size >= 0 && size <= INT_MAX) {
            entry.destSize = int(size);
            notify_(fx::WM_UPLOAD_FILESIZE, i, qintptr(size));
            try {
                data = file.read(size);
                readable = data.size() == size;
            } catch (const std::bad_alloc&) {
                readable = false;
            }
        }
        file.close();
    }
    if (!readable) {
        // The order goes on without the file, so it must not end as a success.
        text(i, FailedText);
        entry.status = -1;
        result_ = -1;
        return Entry::Next;
    }
    const qint64 size = data.size();

    if (stopped()) {
        result_ = -1;
        return Entry::EndRun;
    }

    int answer = 0;
    if (callTranPrepare(soap_, ep(), nullptr, user(), entry.printSize, entry.paper,
                        entry.printCount, fx::toGbkString(entry.fileName), answer) != 0) {
        callFailed(i);
        entry.status = -1;
        return Entry::EndRun;
    }
    if (answer < 0) {
        text(i, FailedText);
        entry.status = -1;
        result_ = -1;
        return Entry::EndRun;
    }

    // Full blocks while more than one block is left, then the last block of
    // 1 to 102,400 bytes; a copy under one block goes whole.
    const bool single = size < BlockSize;
    QElapsedTimer clock;
    for (qint64 offset = 0;; offset += BlockSize) {
        const bool last = offset >= size - BlockSize;
        const qint64 length = last ? size - offset : BlockSize;
        // A stop is seen before every block but the last: a block on the
        // wire is not broken off, and the last one is followed by the stop
        // check before TranFinish.
        if (!last && stopped()) {
            result_ = -1;
            return Entry::EndRun;
        }
        clock.start();
        switch (sendBlock(data.constData() + offset, length)) {
        case Block::Failed:
            callFailed(i);
            return Entry::EndRun;
        case Block::Refused:
            text(i, FailedText);
            entry.status = -1;
            result_ = -1;
            return single ? Entry::EndRun : Entry::Next;
        case Block::Accepted:
            notify_(fx::WM_UPLOAD_BLOCKTIME, qintptr(clock.elapsed()), qintptr(length));
            // A full block reports where it began: the row's gauge stays a
            // block behind until the last one fills it.
            notify_(fx::WM_UPLOAD_FILEPROGRESS, i, qintptr(last ? size : offset));
            break;
        }
        if (last)
            break;
    }

    // A stop during the last block: the file is not announced, so the
    // order cannot end with it.
    if (stopped()) {
        result_ = -1;
        return Entry::EndRun;
    }
    if (callTranFinish(soap_, ep(), nullptr, user(), fx::toGbkString(entry.sizeCode),
                       entry.printCount, fx::toGbkString(entry.fileName), entry.destSize,
                       entry.realPixelX, entry.realPixelY, answer) != 0) {
        // Unknown whether the service filed the print: the order is not
        // ended, but the other files still go so that every row tells,
        // unless the customer stopped the run.
        callFailed(i);
        return stopped() ? Entry::EndRun : Entry::Next;
    }
    if (answer < 0) {
        text(i, FailedText);
        entry.status = -1;
        result_ = -1;
        return Entry::EndRun;
    }
    text(i, SentText);
    entry.status = 2;
    return Entry::Next;
}

UploadEngine::Block UploadEngine::sendBlock(const char* data, qint64 size) {
    int answer = 0;
    int err = fx::attachUploadBlock(soap_, data, std::size_t(size));
    if (err == 0)
        err = callTranBlock(soap_, ep(), nullptr, user(), answer);
    fx::detachUploadBlock(soap_);
    if (err != 0)
        return Block::Failed;
    return answer < 0 ? Block::Refused : Block::Accepted;
}
