#include "workspace/sFormImportStatus.h"

#include "platform/SkinControls.h"
#include "platform/WindowMessage.h"
#include "workspace/ThreadImportPic.h"
#include "workspace/sFormImportPh.h"

#include <QPushButton>
#include <QTimer>

TFormImportStatus::TFormImportStatus() : fx::Form(nullptr, true) {
    setObjectName(QStringLiteral("FormImportStatus"));
    setWindowTitle(QStringLiteral("正在导入图片......"));
    setClientSize(361, 119);
    setFixedClientSize(361, 119);
    centreOnScreen();

    bsSkinGauge1 = new fx::Gauge(this);
    bsSkinGauge1->setObjectName(QStringLiteral("bsSkinGauge1"));
    bsSkinGauge1->setGeometry(18, 31, 314, 20);
    bsSkinGauge1->setFormat(QStringLiteral("导入进度"));
    bsSkinGauge1->setTextVisible(true);
    bsSkinGauge1->setAlignment(Qt::AlignCenter);

    bsSkinButton1 = new QPushButton(QStringLiteral("取消(&C)"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(140, 72, 80, 26);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this,
                     [this] { setModalResult(fx::mrCancel); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TFormImportStatus::Timer1Timer() {
    // The worker starts only once the window is modal, so its first message
    // cannot arrive before anyone waits for it.
    if (!isModalShowing())
        return;
    Timer1->stop();
    const QString folder = FormImportPhoto ? FormImportPhoto->folderPath : QString();
    ThreadImportPic* worker = fx::WorkerThread::startNew<ThreadImportPic>(this, folder);
    importThread = worker;
    importStop_ = worker->stopFlag();
}

// The timer's first tick would come 200 ms after the window: a library of a
// hundred photos loads in little more than that. The same check is made as
// soon as the modal loop runs; the timer stays the fallback.
void TFormImportStatus::showEvent(QShowEvent* event) {
    fx::Form::showEvent(event);
    if (Timer1->isActive())
        QTimer::singleShot(0, this, [this] {
            if (Timer1->isActive())
                Timer1Timer();
        });
}

void TFormImportStatus::OnImportProgress(int count) {
    bsSkinGauge1->setValue(count);
}

void TFormImportStatus::OnImportDone(int) {
    setModalResult(fx::mrOk);
}

bool TFormImportStatus::messageEvent(fx::WindowMessage& message) {
    switch (message.msg()) {
    case fx::WM_IMPORT_PROGRESS:
        OnImportProgress(int(message.wParam));
        return true;
    case fx::WM_IMPORT_DONE:
        OnImportDone(int(message.wParam));
        return true;
    default:
        return false;
    }
}

void TFormImportStatus::FormClose(fx::CloseAction& action) {
    Q_UNUSED(action);
    Timer1->stop();
    if (importStop_)
        importStop_->store(true);
    importStop_.reset();
    importThread = nullptr;
}
