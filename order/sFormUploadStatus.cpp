#include "order/sFormUploadStatus.h"

#include "app/Records.h"
#include "app/Sglobal.h"
#include "order/ListViewEx.h"
#include "order/ThreadUpload.h"
#include "order/UploadClock.h"
#include "order/UploadEngine.h"
#include "platform/Dialogs.h"
#include "platform/SkinControls.h"
#include "platform/WindowMessage.h"
#include "service/ServiceContext.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                  int width = -1) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    font.setPixelSize(13);
    label->setFont(font);
    if (width > 0) {
        label->setGeometry(x, y, width, 16);
        label->setAlignment(Qt::AlignCenter);
    } else {
        label->move(x, y);
        label->adjustSize();
    }
    return label;
}

} // namespace

TFormUploadStatus::TFormUploadStatus(QWidget* owner) : fx::Form(owner, true) {
    setObjectName(QStringLiteral("FormUploadStatus"));
    setWindowTitle(QStringLiteral("上传进度"));
    setClientSize(465, 285);
    setFixedClientSize(465, 285);
    // No close box: Finish and Cancel are the ways out.
    setCaptionButtons(fx::CaptionButtons::None);
    centreOnScreen();
    QFont font = this->font();
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    font.setPixelSize(12);
    setFont(font);

    Label1 = makeLabel(this, "Label1", QStringLiteral("订单传输总进度"), 22, 8);
    ProgressBar1 = new fx::Gauge(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(45, 26, 377, 20);
    ProgressBar1->setFormat(QStringLiteral("%p%"));
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    Label2 = makeLabel(this, "Label2", QStringLiteral("估计总传输时间："), 22, 54);
    Label3 = makeLabel(this, "Label3", QString(), 128, 54, 105);
    Label4 = makeLabel(this, "Label4", QStringLiteral("已传输时间："), 242, 54);
    Label5 = makeLabel(this, "Label5", QString(), 338, 54, 105);

    bsSkinButton1 = new QPushButton(QStringLiteral("取消(&C)"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(68, 83, 75, 25);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    bsSkinButton2 = new QPushButton(QStringLiteral("完成(&F)"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    bsSkinButton2->setGeometry(328, 84, 75, 25);
    bsSkinButton2->setEnabled(false);
    QObject::connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(44, 117, 378, 159);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    bsSkinListView1 = new TListViewEx(Panel1);
    bsSkinListView1->setObjectName(QStringLiteral("bsSkinListView1"));
    bsSkinListView1->setColumnCount(3);
    bsSkinListView1->setHeaderLabels(
        {QStringLiteral("文件"), QStringLiteral("状态"), QStringLiteral("上传进度")});
    bsSkinListView1->setColumnWidth(0, 70);
    bsSkinListView1->setColumnWidth(1, 80);
    bsSkinListView1->setColumnWidth(2, 200);
    bsSkinListView1->setHeaderHidden(true);
    bsSkinListView1->header()->setSectionsClickable(false);
    bsSkinListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Captions are file names of the order: not to be edited.
    bsSkinListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bsSkinListView1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(bsSkinListView1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFormUploadStatus::~TFormUploadStatus() {
    // Deleted while the worker still runs (it should not be): stop it and
    // wait, so it never posts to a window that is gone.
    if (uploadThread) {
        stopWorker();
        uploadThread->wait();
        delete uploadThread;
        uploadThread = nullptr;
    }
}

fx::Gauge* TFormUploadStatus::rowGauge(int row) const {
    return row >= 0 && row < gauges_.size() ? gauges_.at(row) : nullptr;
}

void TFormUploadStatus::FormShow() {
    if (uploadThread)
        return;
    fillRows();
    startWorker(new ThreadUpload(true, this, endpoint));
}

void TFormUploadStatus::startWorker(ThreadUpload* worker) {
    uploadThread = worker;
    // A Cancel of an earlier upload broke the calls off: this run starts
    // anew, and nothing else uses the context while it runs.
    fx::allowServiceCalls(&serviceContext);
    // Queued behind the worker's own messages, so its done message (if it
    // sent one) is handled first.
    connect(worker, &QThread::finished, this, [this] { OnWorkerEnded(); });
    worker->start();
    Timer1->start();
}

void TFormUploadStatus::fillRows() {
    bsSkinListView1->clear();
    gauges_.clear();
    totalBytes = 0;
    if (uploadFileList) {
        for (const file_struct* entry : *uploadFileList) {
            if (!entry)
                continue;
            totalBytes += entry->destSize;
            auto* item = new QTreeWidgetItem(bsSkinListView1, {entry->fileName, entry->statusText});
            item->setTextAlignment(1, Qt::AlignCenter);
            auto* gauge = new fx::Gauge();
            gauge->setFormat(QStringLiteral("%p%"));
            gauge->setTextVisible(true);
            gauge->setAlignment(Qt::AlignCenter);
            gauge->setProperty("tag", int(gauges_.size()));
            // The view places the gauge in its cell and keeps it there when
            // columns change width or the list scrolls.
            bsSkinListView1->setItemWidget(item, 2, gauge);
            gauges_.append(gauge);
        }
    }
}

void TFormUploadStatus::Timer1Timer() {
    ++elapsedSeconds;
    Label5->setText(UploadClock::text(elapsedSeconds));
}

void TFormUploadStatus::stopWorker() {
    uploadThread->requestStop();
    // The call on the wire is broken off, so the window need not wait for a
    // service that does not answer.
    if (!uploadThread->isFinished())
        fx::abortServiceCalls(&serviceContext);
}

void TFormUploadStatus::waitForWorker() {
    // The worker's messages are still handled while it finishes its call;
    // what the customer does to the window meanwhile is dropped.
    if (uploadThread)
        uploadThread->waitFor(this);
    // A worker that had already ended may have left messages in the queue:
    // handle them here, in order, rather than on a closed window (where a
    // whole-order text would pop up late and every record would be lost).
    QCoreApplication::sendPostedEvents(this);
}

void TFormUploadStatus::bsSkinButton1Click() {
    Timer1->stop();
    if (uploadThread)
        stopWorker();
    waitForWorker();
    leaving_ = true;
    // The stop may come too late: a run that ended the order before it saw
    // the stop leaves an order the service holds, so the window ends as a
    // success and payment follows, as after Finish.
    const bool orderEnded = uploadThread && uploadThread->isFinished() &&
                            !uploadThread->fatalException() && uploadThread->result() == 0;
    setModalResult(orderEnded ? fx::mrOk : fx::mrCancel);
}

void TFormUploadStatus::bsSkinButton2Click() {
    waitForWorker();
    leaving_ = true;
    setModalResult(fx::mrOk);
}

void TFormUploadStatus::FormClose(fx::CloseAction& action) {
    // Only the two buttons close the window: the frame's close would leave
    // the worker running behind a window that is gone.
    if (!leaving_)
        action = fx::CloseAction::None;
}

void TFormUploadStatus::OnOrderBegun(qintptr lower, qintptr fileCount) {
    // A range of 0..0 would turn the gauge into a busy indicator.
    ProgressBar1->setRange(int(lower), int(qMax(fileCount, lower + 1)));
    ProgressBar1->setValue(int(lower));
}

void TFormUploadStatus::OnFileNumber(qintptr number) {
    ProgressBar1->setValue(int(number));
}

void TFormUploadStatus::OnFileSize(qintptr row, qintptr size) {
    if (fx::Gauge* gauge = rowGauge(int(row))) {
        gauge->setRange(0, int(qMax<qintptr>(size, 1)));
        gauge->setValue(0);
    }
}

void TFormUploadStatus::OnFileProgress(qintptr row, qintptr bytes) {
    if (fx::Gauge* gauge = rowGauge(int(row)))
        gauge->setValue(int(bytes));
}

void TFormUploadStatus::OnBlockTime(qintptr milliseconds, qintptr bytes) {
    if (const auto seconds = UploadClock::estimateSeconds(totalBytes, milliseconds, bytes))
        Label3->setText(UploadClock::text(*seconds));
}

void TFormUploadStatus::OnStatusText(qintptr row, qintptr record) {
    std::unique_ptr<fx::s_msg> msg(reinterpret_cast<fx::s_msg*>(record));
    if (!msg)
        return;
    if (row < 0) {
        fx::messageBox(this, msg->text, fx::MsgType::Information, fx::MsgButtons::Ok);
        return;
    }
    if (row < bsSkinListView1->topLevelItemCount())
        bsSkinListView1->topLevelItem(int(row))->setText(1, msg->text);
}

void TFormUploadStatus::OnUploadDone(qintptr result) {
    doneSeen_ = true;
    Timer1->stop();
    if (result >= 0) {
        bsSkinButton1->setEnabled(false);
        bsSkinButton2->setEnabled(true);
    }
}

void TFormUploadStatus::OnWorkerEnded() {
    if (doneSeen_ || !uploadThread || !uploadThread->fatalException())
        return;
    // The run broke off without its last message (the engine threw): a
    // failed run, told like a network failure unless the customer is
    // already leaving.
    if (!uploadThread->stopRequested())
        OnStatusText(-1, reinterpret_cast<qintptr>(new fx::s_msg{UploadEngine::NetworkText}));
    OnUploadDone(-1);
}

bool TFormUploadStatus::messageEvent(fx::WindowMessage& m) {
    switch (m.msg()) {
    case fx::WM_UPLOAD_ORDERBEGUN:
        OnOrderBegun(m.wParam, m.lParam);
        return true;
    case fx::WM_UPLOAD_FILENO:
        OnFileNumber(m.lParam);
        return true;
    case fx::WM_UPLOAD_FILESIZE:
        OnFileSize(m.wParam, m.lParam);
        return true;
    case fx::WM_UPLOAD_FILEPROGRESS:
        OnFileProgress(m.wParam, m.lParam);
        return true;
    case fx::WM_UPLOAD_BLOCKTIME:
        OnBlockTime(m.wParam, m.lParam);
        return true;
    case fx::WM_UPLOAD_STATUSTEXT:
        OnStatusText(m.wParam, m.lParam);
        return true;
    case fx::WM_UPLOAD_DONE:
        OnUploadDone(m.wParam);
        return true;
    default:
        return false;
    }
}
