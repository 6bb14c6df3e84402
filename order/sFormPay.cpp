#include "order/sFormPay.h"

#include "app/Sglobal.h"
#include "controls/Artwork.h"
#include "order/Prices.h"
#include "platform/SkinControls.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QLabel* textLabel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setWordWrap(true);
    // Texts from the service are shown as they come, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

TFormPay::TFormPay() : fx::Form(nullptr, true), calls_(this, OrderCalls::CloseDuringCall::Refuse) {
    setObjectName(QStringLiteral("FormPay"));
    setWindowTitle(QStringLiteral("朗印帐户支付向导"));
    setWindowFlags(Qt::Dialog | captionFlags(fx::CaptionButtons::SystemMenu));
    setClientSize(413, 272);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(228, 242, 255));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Placed so that the banner's title stands in the middle of the window,
    // whole; the banner's right end, its decoration, is what is cut.
    Image1->setGeometry(-26, 0, 500, 90);
    Image1->setPixmap(QPixmap::fromImage(fx::artwork(QStringLiteral("about/banner"))));

    bsSkinNotebook1 = new fx::Notebook(this);
    bsSkinNotebook1->setObjectName(QStringLiteral("bsSkinNotebook1"));
    bsSkinNotebook1->setGeometry(0, 90, 413, 182);
    bsSkinNotebook1->setFrameShape(QFrame::StyledPanel);

    QWidget* p1 = bsSkinNotebook1->addPage(QStringLiteral("Page1"));
    bsSkinTextLabel1 = textLabel(p1, "bsSkinTextLabel1", QRect(24, 16, 370, 44));
    bsSkinTextLabel1->setText(QStringLiteral("订单已上传完毕，使用朗印帐户立即支付冲印费用，请\n"
                                             "点击\"下一步\"。"));
    Label1 = textLabel(p1, "Label1", QRect(60, 76, 140, 20));
    Label1->setText(QStringLiteral("本次冲印费用："));
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = textLabel(p1, "Label2", QRect(200, 76, 140, 20));
    Label2->setAlignment(Qt::AlignCenter);
    bsSkinButton1 =
        button(p1, "bsSkinButton1", QStringLiteral("下一步(&N)"), QRect(220, 140, 84, 26));
    bsSkinButton6 = button(p1, "bsSkinButton6", QStringLiteral("取消"), QRect(314, 140, 84, 26));

    QWidget* p2 = bsSkinNotebook1->addPage(QStringLiteral("Page2"));
    bsSkinTextLabel5 = textLabel(p2, "bsSkinTextLabel5", QRect(24, 50, 370, 40));
    bsSkinTextLabel5->setText(QStringLiteral("正在读取支付信息，请稍候。"));

    QWidget* p3 = bsSkinNotebook1->addPage(QStringLiteral("Page3"));
    bsSkinTextLabel2 = textLabel(p3, "bsSkinTextLabel2", QRect(24, 16, 370, 110));
    bsSkinTextLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bsSkinButton2 =
        button(p3, "bsSkinButton2", QStringLiteral("完成(&F)"), QRect(314, 140, 84, 26));

    QObject::connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    QObject::connect(bsSkinButton6, &QPushButton::clicked, this, [this] { bsSkinButton6Click(); });
    QObject::connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });
    centreOnScreen();
}

void TFormPay::FormShow() {
    bsSkinNotebook1->setActivePage(QStringLiteral("Page1"));
    resultLines_.clear();
    bsSkinTextLabel2->clear();
    // Summed in 64 bits, as the cost summary sums it.
    Label2->setText(fx::currencyText(myinfo.printTotal + myinfo.shipFee));
}

void TFormPay::bsSkinButton1Click() {
    // A payment that runs is not started twice.
    if (paying_)
        return;
    paying_ = true;
    bsSkinNotebook1->setActivePage(QStringLiteral("Page2"));
    // The call runs on a worker thread: the waiting page paints and the
    // window answers the desktop while the service takes its time. A click
    // or a close meanwhile is dropped, so the result page is seen.
    QString answer;
    if (calls_.pay(myinfo.loginName, myinfo.orderId, &answer))
        resultLines_.append(answer);
    else
        resultLines_.append(QStringLiteral("无法连接服务器，请检查网络设置后重试。"));
    bsSkinTextLabel2->setText(resultLines_.join(QLatin1Char('\n')));
    bsSkinNotebook1->setActivePage(QStringLiteral("Page3"));
    paying_ = false;
}

void TFormPay::FormClose(fx::CloseAction& action) {
    if (paying_)
        action = fx::CloseAction::None;
}

void TFormPay::bsSkinButton6Click() {
    setModalResult(fx::mrCancel);
}

void TFormPay::bsSkinButton2Click() {
    setModalResult(fx::mrOk);
}

QString TFormPay::resultText() const {
    return bsSkinTextLabel2->text();
}
