#include "order/sFormUploadWizard.h"

#include "app/Records.h"
#include "app/Sglobal.h"
#include "controls/Artwork.h"
#include "controls/SMyShape.h"
#include "order/BaseInfo.h"
#include "order/PayChoices.h"
#include "order/Prices.h"
#include "order/ServiceTables.h"
#include "order/UploadWizardFlow.h"
#include "order/sFormPay.h"
#include "order/sFormPrice.h"
#include "order/sFormUploadStatus.h"
#include "platform/Dialogs.h"
#include "platform/ElidedItemDelegate.h"
#include "platform/Exception.h"
#include "platform/Shell.h"
#include "platform/SkinControls.h"
#include "platform/TextCodec.h"
#include "service/ServiceContext.h"
#include "workspace/sFormMain.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <new>

using Flow = UploadWizardFlow;

namespace {

const QColor kBackground(228, 242, 255);

QPushButton* nextButton(QWidget* page, const QString& name,
                        const QString& caption = QStringLiteral("下一步(&N)")) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(name);
    b->setGeometry(318, 236, 85, 25);
    return b;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 90, int h = 20) {
    auto* l = new QLabel(text, parent);
    // Plain unless a label is ours and meant as a link (the register link).
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(x, y, w, h);
    return l;
}

QTreeWidget* reportList(QWidget* parent, const QString& name, const QStringList& columns,
                        const QList<int>& widths) {
    auto* v = new QTreeWidget(parent);
    v->setObjectName(name);
    v->setRootIsDecorated(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are shown, never edited.
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHeaderLabels(columns);
    // A style or remark wider than its column ends in "…": shown whole on hover.
    fx::ElidedItemDelegate::install(v);
    for (int i = 0; i < widths.size(); ++i)
        v->setColumnWidth(i, widths[i]);
    return v;
}

// Adds an item carrying its row. A box without a selection keeps none: the
// combo box would otherwise pick its first item by itself, which no
// customer chose and no click handler saw.
template <class T> void addRowItem(fx::SkinComboBox* box, const QString& text, T* row) {
    const bool hadNone = box->currentIndex() < 0;
    box->addItem(text, QVariant::fromValue(static_cast<void*>(row)));
    if (hadNone) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
    }
}

} // namespace

TFormUploadWizard::TFormUploadWizard()
    : fx::Form(nullptr, true), calls_(this, OrderCalls::CloseDuringCall::Abandon) {
    setObjectName(QStringLiteral("FormUploadWizard"));
    setWindowTitle(QStringLiteral("冲印向导"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setCaptionButtons(fx::CaptionButtons::Close);
    setFixedClientSize(413, 269);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    buildPages();

    runUploadStatus = [this] {
        TFormUploadStatus* status = nullptr;
        try {
            status = new TFormUploadStatus();
        } catch (const std::bad_alloc&) {
            fx::messageBox(this, QStringLiteral("内存不足，无法创建Form，请关闭一些应用程序再试。"),
                           fx::MsgType::Error, fx::MsgButtons::Ok);
            return int(fx::mrNone);
        }
        const int result = status->showModal();
        status->destroyForm();
        return result;
    };
    runAccountPayment = [] {
        if (FormPay)
            FormPay->showModal();
    };
    openWebPage = [](const QString& url) { return fx::shellOpen(url); };
    centreOnScreen();
}

void TFormUploadWizard::buildPages() {
    Notebook = new fx::Notebook(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->setGeometry(0, 0, 413, 269);

    // "10": the files of the order.
    QWidget* p = Notebook->addPage(Flow::pageFiles);
    bsSkinListView2 = reportList(
        p, QStringLiteral("bsSkinListView2"),
        {QStringLiteral("待上传文件名"), QStringLiteral("大小(Byte)"), QStringLiteral("备注")},
        {100, 70, 210});
    bsSkinListView2->setGeometry(8, 8, 397, 190);
    Label14 = label(p, QString(), 8, 204, 397, 24);
    Label14->setObjectName(QStringLiteral("Label14"));
    bsSkinButton10 = nextButton(p, QStringLiteral("bsSkinButton10"));
    connect(bsSkinButton10, &QPushButton::clicked, this, [this] { bsSkinButton10Click(); });

    // "2": connection.
    p = Notebook->addPage(Flow::pageConnection);
    auto* g = new QGroupBox(QStringLiteral("Internet连接方式"), p);
    g->setGeometry(40, 40, 333, 120);
    RadioButton1 = new QRadioButton(QStringLiteral("直接连接"), g);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(30, 35, 250, 22);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("通过HTTP代理服务器"), g);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(30, 70, 250, 22);
    bsSkinButton1 = nextButton(p, QStringLiteral("bsSkinButton1"));
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });

    // "3": proxy.
    p = Notebook->addPage(Flow::pageProxy);
    g = new QGroupBox(QStringLiteral("HTTP代理服务器参数"), p);
    g->setGeometry(40, 20, 333, 180);
    const char* captions[4] = {"服务器：", "端口：", "用户名：", "密码："};
    QLineEdit** edits[4] = {&Edit1, &Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 4; ++i) {
        label(g, QString::fromUtf8(captions[i]), 20, 30 + i * 36, 70);
        *edits[i] = new QLineEdit(g);
        (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        (*edits[i])->setGeometry(95, 30 + i * 36, 210, 22);
    }
    // A password on screen is masked like the login's.
    Edit4->setEchoMode(QLineEdit::Password);
    bsSkinButton3 = nextButton(p, QStringLiteral("bsSkinButton3"));
    connect(bsSkinButton3, &QPushButton::clicked, this, [this] { bsSkinButton3Click(); });

    // "12": login.
    p = Notebook->addPage(Flow::pageLogin);
    Image1 = new QLabel(p);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 500, 90);
    // The service's banner, as on the payment wizard.
    Image1->setPixmap(QPixmap::fromImage(fx::artwork(QStringLiteral("about/banner"))));
    label(p, QStringLiteral("用户ID："), 90, 105, 70);
    bsSkinEdit1 = new QLineEdit(p);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));
    bsSkinEdit1->setGeometry(165, 105, 160, 22);
    label(p, QStringLiteral("密  码："), 90, 140, 70);
    bsSkinPasswordEdit1 = new QLineEdit(p);
    bsSkinPasswordEdit1->setObjectName(QStringLiteral("bsSkinPasswordEdit1"));
    bsSkinPasswordEdit1->setEchoMode(QLineEdit::Password);
    bsSkinPasswordEdit1->setGeometry(165, 140, 160, 22);
    bsSkinLinkLabel1 = label(
        p, QStringLiteral("<a href=\"register\">还不是会员？立即”免费注册“</a>"), 120, 180, 240);
    bsSkinLinkLabel1->setObjectName(QStringLiteral("bsSkinLinkLabel1"));
    bsSkinLinkLabel1->setTextFormat(Qt::RichText);
    connect(bsSkinLinkLabel1, &QLabel::linkActivated, this, [this] { bsSkinLinkLabel1Click(); });
    bsSkinButton12 = nextButton(p, QStringLiteral("bsSkinButton12"));
    connect(bsSkinButton12, &QPushButton::clicked, this, [this] { bsSkinButton12Click(); });

    // "1": waiting while the service is asked.
    p = Notebook->addPage(Flow::pageWaiting);
    g = new QGroupBox(p);
    g->setGeometry(40, 60, 333, 100);
    bsSkinTextLabel1 = new QLabel(QStringLiteral("正在从服务器获取冲印信息，请稍候。"), g);
    bsSkinTextLabel1->setObjectName(QStringLiteral("bsSkinTextLabel1"));
    bsSkinTextLabel1->setWordWrap(true);
    bsSkinTextLabel1->setTextFormat(Qt::PlainText); // shows the service's texts
    bsSkinTextLabel1->setGeometry(20, 20, 293, 60);

    // "4": delivery address.
    p = Notebook->addPage(Flow::pageAddress);
    auto combo = [p](const QString& name, bool editable, int x, int y, int w) {
        auto* c = new fx::SkinComboBox(p);
        c->setObjectName(name);
        c->setEditable(editable);
        c->setGeometry(x, y, w, 22);
        return c;
    };
    label(p, QStringLiteral("* 收货人 姓名"), 10, 10);
    bsSkinComboBox1 = combo(QStringLiteral("bsSkinComboBox1"), true, 110, 10, 180);
    label(p, QStringLiteral("* 收货人 地区"), 10, 40);
    bsSkinComboBox2 = combo(QStringLiteral("bsSkinComboBox2"), false, 110, 40, 100);
    label(p, QStringLiteral("省"), 214, 40, 20);
    bsSkinComboBox5 = combo(QStringLiteral("bsSkinComboBox5"), false, 236, 40, 100);
    label(p, QStringLiteral("市"), 340, 40, 20);
    label(p, QStringLiteral("* 详 细 地 址"), 10, 70);
    bsSkinComboBox3 = combo(QStringLiteral("bsSkinComboBox3"), true, 110, 70, 290);
    label(p, QStringLiteral("邮 政 编 码"), 10, 100);
    Edit5 = new QLineEdit(p);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setGeometry(110, 100, 120, 22);
    label(p, QStringLiteral("* 联 系 电 话"), 10, 130);
    bsSkinComboBox4 = combo(QStringLiteral("bsSkinComboBox4"), true, 110, 130, 180);
    label(p, QStringLiteral("移 动 电 话"), 10, 160);
    Edit6 = new QLineEdit(p);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setGeometry(110, 160, 180, 22);
    auto* note =
        label(p, QStringLiteral("以上信息请务必填写，送货方式及送货费用列表会根据所在地区而列出。"),
              10, 190, 393, 36);
    note->setWordWrap(true);
    bsSkinComboBox2->onClick = [this] { bsSkinComboBox2Click(); };
    bsSkinComboBox5->onClick = [this] { bsSkinComboBox5Click(); };
    bsSkinButton6 = nextButton(p, QStringLiteral("bsSkinButton6"));
    connect(bsSkinButton6, &QPushButton::clicked, this, [this] { bsSkinButton6Click(); });

    // "5": shipping style.
    p = Notebook->addPage(Flow::pageShipping);
    bsSkinListView1 = reportList(p, QStringLiteral("bsSkinListView1"),
                                 {QStringLiteral("配送方式"), QStringLiteral("配送价格"),
                                  QStringLiteral("预计到达时间"), QStringLiteral("备注")},
                                 {70, 70, 90, 100});
    bsSkinListView1->setGeometry(8, 8, 397, 220);
    bsSkinButton5 = nextButton(p, QStringLiteral("bsSkinButton5"));
    connect(bsSkinButton5, &QPushButton::clicked, this, [this] { bsSkinButton5Click(); });

    // "11": cost summary.
    p = Notebook->addPage(Flow::pageSummary);
    bsSkinMemo1 = new QPlainTextEdit(p);
    bsSkinMemo1->setObjectName(QStringLiteral("bsSkinMemo1"));
    TFormPrice::setUpSummaryBox(bsSkinMemo1);
    // The price summary's font, a size smaller: the summary's widest line
    // then fits the box whole, with no line broken and nothing to scroll to.
    bsSkinMemo1->setStyleSheet(QStringLiteral("QPlainTextEdit { font-size: 11px; }"));
    bsSkinMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bsSkinMemo1->setGeometry(8, 8, 397, 220);
    bsSkinButton11 = nextButton(p, QStringLiteral("bsSkinButton11"));
    connect(bsSkinButton11, &QPushButton::clicked, this, [this] { bsSkinButton11Click(); });

    // "6": payment method. The account is the preset choice; the shipping
    // style decides which others are open.
    p = Notebook->addPage(Flow::pagePayment);
    g = new QGroupBox(QStringLiteral("付款方式"), p);
    g->setGeometry(40, 20, 333, 190);
    auto* payGroup = new QButtonGroup(g);
    const char* payCaptions[4] = {"货到付款", "网上银行", "使用我的“朗印帐户”", "店面付款"};
    QRadioButton** boxes[4] = {&RadioBox1, &RadioBox2, &RadioBox3, &RadioBox4};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = new QRadioButton(QString::fromUtf8(payCaptions[i]), g);
        (*boxes[i])->setObjectName(QStringLiteral("RadioBox%1").arg(i + 1));
        (*boxes[i])->setGeometry(30, 30 + i * 38, 250, 22);
        (*boxes[i])->setEnabled(i == 2);
        payGroup->addButton(*boxes[i]);
    }
    RadioBox3->setChecked(true);
    bsSkinButton2 = nextButton(p, QStringLiteral("bsSkinButton2"));
    connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });

    // "8": invoice.
    p = Notebook->addPage(Flow::pageInvoice);
    g = new QGroupBox(QStringLiteral("是否需要发票"), p);
    g->setGeometry(20, 20, 373, 190);
    RadioButton5 = new QRadioButton(QStringLiteral("不要"), g);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton5->setGeometry(30, 30, 100, 22);
    RadioButton5->setChecked(true);
    RadioButton6 = new QRadioButton(QStringLiteral("要"), g);
    RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
    RadioButton6->setGeometry(150, 30, 100, 22);
    Label12 = label(g, QStringLiteral("发票抬头："), 30, 70, 80);
    Label12->setEnabled(false);
    Edit7 = new QLineEdit(g);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    Edit7->setGeometry(110, 70, 230, 22);
    Edit7->setEnabled(false);
    QPalette editPal = Edit7->palette();
    editPal.setColor(QPalette::Base, kBackground);
    Edit7->setPalette(editPal);
    auto* note13 =
        label(g, QStringLiteral("系统默认为付款人姓名,发票内容为“照片冲晒费”。"), 30, 110, 320, 40);
    note13->setWordWrap(true);
    connect(RadioButton5, &QRadioButton::clicked, this, [this] { RadioButton5Click(); });
    connect(RadioButton6, &QRadioButton::clicked, this, [this] { RadioButton5Click(); });
    bsSkinButton8 = nextButton(p, QStringLiteral("bsSkinButton8"));
    connect(bsSkinButton8, &QPushButton::clicked, this, [this] { bsSkinButton8Click(); });

    // "9": remarks, then the upload.
    p = Notebook->addPage(Flow::pageRemarks);
    g = new QGroupBox(QStringLiteral("其他要求"), p);
    g->setGeometry(20, 10, 373, 210);
    Memo1 = new QPlainTextEdit(g);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(15, 25, 343, 170);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = Memo1->toPlainText();
        if (text.size() <= remarksMaxLength)
            return;
        const QSignalBlocker block(Memo1);
        Memo1->setPlainText(text.left(remarksMaxLength));
        Memo1->moveCursor(QTextCursor::End);
    });
    bsSkinButton9 = nextButton(p, QStringLiteral("bsSkinButton9"), QStringLiteral("开始上传(&S)"));
    // Wider than the Next buttons, so that the caption shows whole.
    bsSkinButton9->setGeometry(293, 236, 110, 25);
    connect(bsSkinButton9, &QPushButton::clicked, this, [this] { bsSkinButton9Click(); });

    Notebook->setActivePage(Flow::pageFiles);
}

// --- the file page -----------------------------------------------------------

void TFormUploadWizard::ClearFileList() {
    bsSkinListView2->clear();
    Label14->clear();
}

void TFormUploadWizard::AddFileRow(const QString& fileName, qint64 size, const QString& comment) {
    auto* item = new QTreeWidgetItem(bsSkinListView2);
    item->setText(0, fileName);
    item->setText(1, QString::number(size));
    item->setText(2, comment);
}

void TFormUploadWizard::SetFileSummary(const QString& text) {
    Label14->setText(text);
}

int TFormUploadWizard::ShowForFiles() {
    Notebook->setActivePage(Flow::pageFiles);
    return showModal();
}

// --- the tables --------------------------------------------------------------

void TFormUploadWizard::ClearAreaControls() {
    for (fx::SkinComboBox* box : {bsSkinComboBox2, bsSkinComboBox5}) {
        box->clear();
        box->setText(QString());
    }
    bsSkinListView1->clear();
}

void TFormUploadWizard::AddProvince(area_struct* row) {
    addRowItem(bsSkinComboBox2, row->NAME, row);
}

area_struct* TFormUploadWizard::areaOf(const fx::SkinComboBox* box, int index) {
    if (!box || index < 0 || index >= box->count())
        return nullptr;
    return static_cast<area_struct*>(box->itemData(index).value<void*>());
}

shipstyle_struct* TFormUploadWizard::shipStyleOf(const QTreeWidgetItem* item) {
    return item ? static_cast<shipstyle_struct*>(item->data(0, Qt::UserRole).value<void*>())
                : nullptr;
}

int TFormUploadWizard::FetchServerInfo() {
    // The load frees the rows the boxes point at: let go of them first.
    ClearAreaControls();
    const int result = calls_.loadTables();
    for (area_struct* province : provinceRows())
        AddProvince(province);
    return result;
}

void TFormUploadWizard::ShowCostSummary() {
    bsSkinMemo1->setPlainText(fillCostSummary(&costComplete_).join(QLatin1Char('\n')));
}

// --- showing -----------------------------------------------------------------

void TFormUploadWizard::FormShow() {
    myinfo.orderId = 0;
    myinfo.shipFee = 0;
    myinfo.printTotal = 0;
    myinfo.sid.clear();

    const BaseInfo saved(workFile(QStringLiteral("baseinfo.ini")));
    const DeliveryAddress a = saved.address();
    // A saved text is offered once, however often the wizard is shown.
    const auto offer = [](fx::SkinComboBox* box, const QString& text) {
        int i = box->findText(text);
        if (i < 0) {
            box->addItem(text);
            i = box->count() - 1;
        }
        box->setItemIndex(i);
    };
    if (!a.name.isEmpty()) {
        myinfo.toName = a.name;
        offer(bsSkinComboBox1, a.name);
    }
    if (!a.province.isEmpty())
        myinfo.toProvince = a.province;
    if (!a.city.isEmpty())
        myinfo.toCity = a.city;
    myinfo.toZip = a.zip;
    Edit5->setText(a.zip);
    myinfo.toMobile = a.mobile;
    Edit6->setText(a.mobile);
    if (!a.addr.isEmpty()) {
        myinfo.toAddr = a.addr;
        offer(bsSkinComboBox3, a.addr);
    }
    if (!a.phone.isEmpty())
        offer(bsSkinComboBox4, a.phone);
    bsSkinEdit1->setText(saved.loginName());
}

void TFormUploadWizard::info(const QString& text) {
    fx::messageBox(this, text, fx::MsgType::Information, fx::MsgButtons::Ok);
}

bool TFormUploadWizard::leftDuringCall() {
    // Closed while the call ran: the call was broken off, and a wizard
    // nobody sees asks nothing more of the service.
    if (!calls_.abandoned())
        return false;
    close();
    return true;
}

void TFormUploadWizard::waitingStep(const QString& text) {
    // The call's wait paints the page; the customer's input to it is dropped
    // until the call is over.
    Notebook->setActivePage(Flow::pageWaiting);
    if (!text.isEmpty())
        bsSkinTextLabel1->setText(text);
}

// --- connection and login ----------------------------------------------------

void TFormUploadWizard::bsSkinButton10Click() {
    // Every photo failed its preparation: an order without prints would be
    // begun, ended and offered for payment.
    bool anyFile = false;
    if (uploadFileList)
        for (const file_struct* entry : *uploadFileList)
            anyFile |= entry != nullptr;
    if (!anyFile) {
        info(QStringLiteral("没有可以上传的图片，请重新选择需要冲印的照片。"));
        return;
    }
    Notebook->setActivePage(Flow::pageConnection);
}

void TFormUploadWizard::bsSkinButton1Click() {
    if (RadioButton1->isChecked()) {
        myinfo.useProxy = false;
        fx::clearServiceProxy(&serviceContext);
        Notebook->setActivePage(Flow::pageLogin);
    } else {
        myinfo.useProxy = true;
        Notebook->setActivePage(Flow::pageProxy);
    }
}

void TFormUploadWizard::bsSkinButton3Click() {
    myinfo.proxyHost = Edit1->text().trimmed();
    myinfo.proxyPort = Flow::proxyPort(Edit2->text());
    myinfo.proxyUser = Edit3->text();
    myinfo.proxyPassword = Edit4->text();
    // The page states the whole proxy: a field left empty is no value, not
    // the value of an earlier connection.
    fx::setServiceProxy(&serviceContext, fx::toGbkString(myinfo.proxyHost), myinfo.proxyPort,
                        fx::toGbkString(myinfo.proxyUser), fx::toGbkString(myinfo.proxyPassword));
    // Through the proxy the customer logs in as well: the upload logs in
    // with the same name and password.
    Notebook->setActivePage(Flow::pageLogin);
}

void TFormUploadWizard::bsSkinLinkLabel1Click() {
    fx::shellOpen(Flow::registrationUrl());
}

void TFormUploadWizard::bsSkinButton12Click() {
    if (bsSkinEdit1->text().isEmpty() || bsSkinPasswordEdit1->text().isEmpty()) {
        info(QStringLiteral("请输入完整信息。"));
        return;
    }
    myinfo.loginName = bsSkinEdit1->text();
    // Kept in memory only, for the upload's own login.
    myinfo.password = bsSkinPasswordEdit1->text();
    bsSkinPasswordEdit1->clear();
    try {
        BaseInfo(workFile(QStringLiteral("baseinfo.ini"))).setLoginName(myinfo.loginName);
    } catch (const fx::Exception&) {
        // Remembering the name is a convenience; the order goes on without it.
    }

    waitingStep(QStringLiteral("正在登录以及获得冲印所需信息，请稍候。"));
    int level = 0;
    const Flow::LoginOutcome outcome = calls_.login(myinfo.loginName, myinfo.password, &level);
    if (leftDuringCall())
        return;
    switch (outcome) {
    case Flow::LoginOutcome::ExchangeFailed:
        // Through a proxy the fault may be the proxy's: its page again, so
        // that the customer can correct it.
        Notebook->setActivePage(myinfo.useProxy ? Flow::pageProxy : Flow::pageLogin);
        info(QStringLiteral("连接服务器失败，请检查网络设置后重试。"));
        return;
    case Flow::LoginOutcome::Refused:
        Notebook->setActivePage(Flow::pageLogin);
        info(QStringLiteral("用户名或密码错误。"));
        return;
    case Flow::LoginOutcome::Accepted:
        break;
    }
    myinfo.memberLevel = level;
    waitingStep(QStringLiteral("正在获得冲印信息，请稍候。"));
    loadTablesAfterConnection();
}

void TFormUploadWizard::loadTablesAfterConnection() {
    const int result = FetchServerInfo();
    if (leftDuringCall())
        return;
    if (result < 1) {
        // The customer waited for the tables, up to a minute: a failure
        // says so, whatever failed (an exchange, or a reply that is no
        // readable table) and however the service was reached.
        Notebook->setActivePage(Flow::pageConnection);
        info(QStringLiteral("网络传输出错，请检查网络设置后重试。"));
        return;
    }
    preselectRegion();
    Notebook->setActivePage(Flow::pageAddress);
}

// --- address -----------------------------------------------------------------

void TFormUploadWizard::preselectRegion() {
    const int i = bsSkinComboBox2->findText(myinfo.toProvince);
    bsSkinComboBox2->setItemIndex(i);
    if (i < 0)
        bsSkinComboBox2Click();
}

void TFormUploadWizard::bsSkinComboBox2Click() {
    // A new province starts its city afresh: a city kept from the earlier
    // province would pass the address check and offer no shipping.
    bsSkinComboBox5->clear();
    bsSkinComboBox5->setText(QString());
    bsSkinComboBox5Click();
    bsSkinListView1->clear();
    const area_struct* province = areaOf(bsSkinComboBox2, bsSkinComboBox2->itemIndex());
    if (!province)
        return;
    for (area_struct* city : cityRows(province->ID))
        addRowItem(bsSkinComboBox5, city->NAME, city);
    const int i = bsSkinComboBox5->findText(myinfo.toCity);
    if (i >= 0)
        bsSkinComboBox5->setItemIndex(i);
}

void TFormUploadWizard::bsSkinComboBox5Click() {
    bsSkinListView1->clear();
    const area_struct* city = areaOf(bsSkinComboBox5, bsSkinComboBox5->itemIndex());
    if (!city || !shipStyleList)
        return;
    for (shipstyle_struct* s : Flow::stylesFor(*shipStyleList, city->NAME)) {
        auto* item = new QTreeWidgetItem(bsSkinListView1);
        item->setText(0, s->SHIP_STYLE);
        item->setText(1, fx::currencyText(s->SHIP_FEE));
        item->setText(2, s->ARRIVE_DATE);
        item->setText(3, s->COMMENT);
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(s)));
    }
}

void TFormUploadWizard::bsSkinButton6Click() {
    DeliveryAddress a;
    a.name = bsSkinComboBox1->text();
    a.province = bsSkinComboBox2->text();
    a.city = bsSkinComboBox5->text();
    a.addr = bsSkinComboBox3->text();
    a.zip = Edit5->text();
    a.phone = bsSkinComboBox4->text();
    a.mobile = Edit6->text();
    if (!a.isComplete()) {
        info(QStringLiteral("请填充完整必要的资料。"));
        return;
    }
    myinfo.toName = a.name;
    myinfo.toAddr = a.addr;
    myinfo.toZip = a.zip;
    myinfo.toPhone = a.phone;
    myinfo.toMobile = a.mobile;
    myinfo.toProvince = a.province;
    myinfo.toCity = a.city;
    try {
        BaseInfo(workFile(QStringLiteral("baseinfo.ini"))).setAddress(a);
    } catch (const fx::Exception&) {
        // The order has the address; only next time's preset is lost.
    }
    Notebook->setActivePage(Flow::pageShipping);
}

// --- shipping, cost, payment, invoice ----------------------------------------

void TFormUploadWizard::bsSkinButton5Click() {
    const QList<QTreeWidgetItem*> chosen = bsSkinListView1->selectedItems();
    const shipstyle_struct* row = chosen.size() == 1 ? shipStyleOf(chosen.first()) : nullptr;
    if (!row) {
        info(QStringLiteral("请在列表中选择一种送货方式。"));
        return;
    }
    myinfo.shipStyle = row->SHIP_STYLE;
    myinfo.shipFee = row->SHIP_FEE;
    ShowCostSummary();
    Notebook->setActivePage(Flow::pageSummary);
    setPaymentChoices();
}

void TFormUploadWizard::setPaymentChoices() {
    const PayChoices c = PayChoices::forShipStyle(myinfo.shipStyle);
    RadioBox1->setEnabled(c.cashOnDelivery);
    RadioBox2->setEnabled(c.onlineBank);
    RadioBox3->setEnabled(c.account);
    RadioBox4->setEnabled(c.atStore);
    // A choice left from an earlier order that this style does not allow
    // moves to one it does, the account first.
    QRadioButton* checked = nullptr;
    for (QRadioButton* b : {RadioBox1, RadioBox2, RadioBox3, RadioBox4})
        if (b->isChecked())
            checked = b;
    if (checked && checked->isEnabled())
        return;
    for (QRadioButton* b : {RadioBox3, RadioBox1, RadioBox2, RadioBox4}) {
        if (b->isEnabled()) {
            b->setChecked(true);
            return;
        }
    }
}

void TFormUploadWizard::bsSkinButton11Click() {
    // A size without a price would be ordered at a total that lacks it.
    if (!costComplete_) {
        info(QStringLiteral("有冲印尺寸没有价格，无法计算冲印费用，请稍后重试。"));
        return;
    }
    Notebook->setActivePage(Flow::pagePayment);
}

void TFormUploadWizard::bsSkinButton2Click() {
    // Only a method the shipping style allows is taken: a box checked for
    // an earlier order and disabled now would submit a method this style
    // cannot be paid by.
    const QRadioButton* chosen = nullptr;
    for (const QRadioButton* b : {RadioBox1, RadioBox2, RadioBox3, RadioBox4})
        if (b->isChecked() && b->isEnabled())
            chosen = b;
    if (!chosen) {
        info(QStringLiteral("所选送货方式没有可用的付款方式，请关闭向导后重新选择送货方式。"));
        return;
    }
    if (RadioBox1->isChecked())
        myinfo.payStyle = payCashOnDelivery;
    if (RadioBox2->isChecked())
        myinfo.payStyle = payOnlineBank;
    if (RadioBox3->isChecked())
        myinfo.payStyle = payAccount;
    if (RadioBox4->isChecked())
        myinfo.payStyle = payAtStore;
    Notebook->setActivePage(Flow::pageInvoice);
}

void TFormUploadWizard::RadioButton5Click() {
    const bool wanted = RadioButton6->isChecked();
    Label12->setEnabled(wanted);
    Edit7->setEnabled(wanted);
    Edit7->clear();
}

void TFormUploadWizard::bsSkinButton8Click() {
    if (RadioButton5->isChecked()) {
        myinfo.invoString.clear();
    } else {
        if (Edit7->text().isEmpty()) {
            info(QStringLiteral("请输入发票抬头。"));
            return;
        }
        myinfo.invoString = Edit7->text();
    }
    Notebook->setActivePage(Flow::pageRemarks);
}

// --- upload and payment ------------------------------------------------------

void TFormUploadWizard::bsSkinButton9Click() {
    // An order the service has ended (it answered orderEnd with a sid) is
    // never sent again from this wizard: it goes on to payment.
    if (myinfo.sid.isEmpty()) {
        myinfo.notes = Memo1->toPlainText().left(remarksMaxLength);
        const int result = runUploadStatus ? runUploadStatus() : int(fx::mrNone);
        if (result != fx::mrOk && myinfo.sid.isEmpty())
            return; // stays on the remarks page; a new press is a new upload
    }
    handOffToPayment();
    if (isModalShowing())
        setModalResult(fx::mrOk);
    else
        close();
}

void TFormUploadWizard::handOffToPayment() {
    if (FormMain) {
        if (FormMain->bsSkinPageControl1 && FormMain->bsSkinTabSheet1) {
            // Switched from code: neither the changing nor the change handler runs.
            const QSignalBlocker quiet(FormMain->bsSkinPageControl1);
            FormMain->bsSkinPageControl1->setCurrentWidget(FormMain->bsSkinTabSheet1);
        }
        if (FormMain->photoList)
            for (SMyShape* photo : *FormMain->photoList)
                photo->SetCheck(false);
        // The print panels still hold the ordered photos as selected; the
        // next write-back (any dialog, a minimise) would check them again
        // and a later order would print them twice. Emptied, they show no
        // page, so the next page change fills them afresh.
        FormMain->ResetPanels();
        FormMain->printPagePos = -1;
    }
    switch (myinfo.payStyle) {
    case payOnlineBank: {
        const QString url = Flow::webPayUrl(myinfo.loginName, myinfo.sid);
        // The order is uploaded and waits for its payment: without a browser
        // the customer still needs to know where to pay it.
        if (!openWebPage || !openWebPage(url))
            info(QStringLiteral("无法打开网上支付页面，请在浏览器中打开以下地址完成付款：\n") +
                 url);
        break;
    }
    case payAccount:
        if (runAccountPayment)
            runAccountPayment();
        break;
    default:
        break; // cash on delivery, at the store: nothing more to do here
    }
}
