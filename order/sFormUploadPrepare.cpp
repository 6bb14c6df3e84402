#include "order/sFormUploadPrepare.h"

#include "app/Sglobal.h"
#include "order/ThreadUploadPrepare.h"
#include "platform/SkinControls.h"
#include "platform/WindowMessage.h"
#include "workspace/sFormMain.h"

#include <QPushButton>
#include <QTimer>

TFormUploadPrepare::TFormUploadPrepare() : fx::Form(nullptr, true) {
    setObjectName(QStringLiteral("FormUploadPrepare"));
    setWindowTitle(QStringLiteral("准备上传"));
    setClientSize(351, 117);
    setFixedClientSize(351, 117);
    setCaptionButtons(fx::CaptionButtons::SystemMenu);

    bsSkinGauge1 = new fx::Gauge(this);
    bsSkinGauge1->setObjectName(QStringLiteral("bsSkinGauge1"));
    bsSkinGauge1->setGeometry(18, 30, 314, 20);
    bsSkinGauge1->setFormat(QStringLiteral("准备进度"));
    bsSkinGauge1->setTextVisible(true);
    bsSkinGauge1->setAlignment(Qt::AlignCenter);

    // A Cancel button that did nothing would leave the frame's close box as
    // the only way out; it does the same.
    bsSkinButton1 = new QPushButton(QStringLiteral("取消(&C)"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(136, 72, 80, 26);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this, [this] { close(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

int TFormUploadPrepare::runPreparation(int count, QList<SMyShape*>* photos) {
    photos_ = photos ? photos : (FormMain ? FormMain->photoList : nullptr);
    done_ = false;
    closing_ = false;
    bsSkinGauge1->setRange(1, qMax(count, 1));
    bsSkinGauge1->setValue(1);
    centreOnScreen();
    Timer1->start();
    const int result = showModal();
    Timer1->stop();
    return result;
}

void TFormUploadPrepare::Timer1Timer() {
    // Only a modal window keeps the user away from the tiles the worker reads.
    if (!isModalShowing())
        return;
    Timer1->stop();
    prepareThread = new ThreadUploadPrepare(false, workFile(QStringLiteral("temp")), this, photos_);
}

void TFormUploadPrepare::OnPrepareProgress(int number) {
    bsSkinGauge1->setValue(number);
}

void TFormUploadPrepare::OnPrepareDone(int) {
    done_ = true;
    if (!closing_)
        setModalResult(fx::mrOk);
}

bool TFormUploadPrepare::messageEvent(fx::WindowMessage& message) {
    switch (message.msg()) {
    case fx::WM_PREPARE_PROGRESS:
        OnPrepareProgress(int(message.wParam));
        return true;
    case fx::WM_PREPARE_DONE:
        OnPrepareDone(int(message.wParam));
        return true;
    default:
        return false;
    }
}

void TFormUploadPrepare::FormClose(fx::CloseAction& action) {
    Q_UNUSED(action);
    Timer1->stop();
    if (done_ || closing_)
        return;
    // Closed before the worker finished: once the window is gone the user
    // can free tiles, so the worker must be over first.
    closing_ = true;
    if (prepareThread) {
        prepareThread->requestStop();
        prepareThread->waitFor(this);
    }
}
