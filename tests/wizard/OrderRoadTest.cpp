// One order from the print list to the payment, every window real and the
// stand-in service on the other end: what the panels hold reaches the upload
// list, the cost, the wire and the amount to pay, and after the order no
// photo comes back checked.
#include "WizardFixture.h"
#include "common/PhotoTiles.h"
#include "controls/SMyShape.h"
#include "controls/sPicAdjPanel.h"
#include "order/Prices.h"
#include "order/UploadCommand.h"
#include "order/UploadList.h"
#include "order/sFormPay.h"
#include "order/sFormUploadPrepare.h"
#include "order/sFormUploadStatus.h"
#include "platform/SkinControls.h"
#include "workspace/OrderCommands.h"
#include "workspace/sFormMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Province 北京市 with its city 北京, served by one courier style that
// allows payment from the account.
std::string beijingAreas() {
    return "<areas><row><ID>1</ID><NAME>" + gbk("北京市") +
           "</NAME><PARENT_ID>0</PARENT_ID></row><row><ID>11</ID><NAME>" + gbk("北京") +
           "</NAME><PARENT_ID>1</PARENT_ID></row></areas>";
}

std::string beijingShipStyles() {
    return "<shipstyle><row><ID>1</ID><AREA_NAME>" + gbk("北京") + "</AREA_NAME><SHIP_STYLE>" +
           gbk("城区快递") +
           "</SHIP_STYLE><SHIP_FEE>1200</SHIP_FEE><ARRIVE_DATE>2</ARRIVE_DATE><COMMENT></COMMENT>"
           "<TYPE>1</TYPE></row></shipstyle>";
}

class OrderRoadTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        stub.setTable("getDeliver", beijingAreas());
        stub.setTable("getshipstyle", beijingShipStyles());
        // The wizard as the application has it, its own upload window and
        // payment wizard included.
        wiz->destroyForm();
        FormUploadWizard = wiz = new TFormUploadWizard();
        wiz->doCreate();
        FormMain = main = new TFormMain();
        main->doCreate();
        FormUploadPrepare = new TFormUploadPrepare();
        FormPay = new TFormPay();
        FormPay->doCreate();
        registerUploadCommand();
    }
    void TearDown() override {
        orderCommands().upload = nullptr;
        FormPay->destroyForm();
        FormPay = nullptr;
        FormUploadPrepare->destroyForm();
        FormUploadPrepare = nullptr;
        main->destroyForm();
        FormMain = nullptr;
        UploadList::clear(*uploadFileList);
        WizardTest::TearDown();
    }

    SMyShape* addPhoto(const QString& name, bool checked, int paper) {
        const QString path = work.file(name);
        writeTestPhoto(path, Qt::darkGreen);
        SMyShape* t = loadedTile(main->thumbnailCanvas, path, name, checked, 4, paper);
        main->photoList->append(t);
        return t;
    }
    int checkedPhotos() const {
        int n = 0;
        for (SMyShape* p : *main->photoList)
            n += p->GetCheck() ? 1 : 0;
        return n;
    }

    // The wizard's pages from the file page to "开始上传(&S)", account payment.
    void driveWizard() {
        fileRows = wiz->bsSkinListView2->topLevelItemCount();
        fileLabel = wiz->Label14->text();
        wiz->bsSkinButton10Click();
        wiz->RadioButton1->setChecked(true);
        wiz->bsSkinButton1Click();
        login("alice", "secret");
        ASSERT_EQ(page(), "4");
        fillBeijingAddress();
        wiz->Edit5->setText(QStringLiteral("100000"));
        wiz->Edit6->setText(QStringLiteral("139"));
        wiz->bsSkinButton6Click();
        ASSERT_EQ(page(), "5");
        ASSERT_EQ(wiz->bsSkinListView1->topLevelItemCount(), 1);
        wiz->bsSkinListView1->topLevelItem(0)->setSelected(true);
        wiz->bsSkinButton5Click();
        ASSERT_EQ(page(), "11");
        summary = wiz->bsSkinMemo1->toPlainText();
        wiz->bsSkinButton11Click();
        wiz->RadioBox3->setChecked(true);
        wiz->bsSkinButton2Click();
        wiz->RadioButton6->click();
        wiz->Edit7->setText(QStringLiteral("某公司"));
        wiz->bsSkinButton8Click();
        wiz->Memo1->setPlainText(QStringLiteral("请尽快"));
        wiz->bsSkinButton9Click();
    }

    TFormMain* main = nullptr;
    int fileRows = -1;
    QString fileLabel, summary, amount, payResult;
};

TEST_F(OrderRoadTest, PanelsToWireToPayment) {
    addPhoto("a.jpg", true, 1);
    addPhoto("d.jpg", false, 1);
    addPhoto("b.jpg", true, 2);
    addPhoto("c.jpg", true, 1);
    main->ImgBtn2Click();
    ASSERT_EQ(main->checkedCount, 3);
    // In the panels: three prints of a, b as 8R, c cancelled. Nothing of it
    // is in the photos yet.
    main->printSlot(1).quantity->setValue(3);
    main->quantityChange(1);
    main->printSlot(2).sizeList->setCurrentIndex(7);
    main->sizeListChange(2);
    main->printSlot(3).panel->isSelected = false;

    // The upload window and the payment wizard are modal inside the modal
    // wizard: a second timer serves them while the first drives the wizard.
    bool driven = false;
    QTimer wizardDriver;
    QObject::connect(&wizardDriver, &QTimer::timeout, [&] {
        if (driven || !wiz->isVisible())
            return;
        driven = true;
        driveWizard();
        if (wiz->isVisible())
            wiz->close(); // a step failed: leave instead of hanging
    });
    QElapsedTimer clock;
    clock.start();
    QTimer modalServer;
    QObject::connect(&modalServer, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (auto* status = dynamic_cast<TFormUploadStatus*>(top)) {
            if (status->bsSkinButton2->isEnabled())
                status->bsSkinButton2->click();
            else if (clock.elapsed() > 20000)
                status->bsSkinButton1->click();
        } else if (top == FormPay && FormPay->isVisible()) {
            const QString p = FormPay->bsSkinNotebook1->activePage();
            if (p == QLatin1String("Page1")) {
                amount = FormPay->Label2->text();
                FormPay->bsSkinButton1->click();
            } else if (p == QLatin1String("Page3")) {
                payResult = FormPay->bsSkinTextLabel2->text();
                FormPay->bsSkinButton2->click();
            }
        }
    });
    wizardDriver.start(10);
    modalServer.start(20);
    main->ImgBtn32Click();
    wizardDriver.stop();
    modalServer.stop();
    ASSERT_TRUE(driven);

    // The file page: the written-back selection, not the one on entry.
    EXPECT_EQ(fileRows, 2);
    EXPECT_EQ(fileLabel, QStringLiteral("共2张图片需要上传，处理后，可以上传的图片为2张"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // The wire: the order's record as the pages set it.
    const std::vector<fxstub::StubRequest> reqs = stub.requests();
    const auto find = [&](const char* op) {
        for (const fxstub::StubRequest& r : reqs)
            if (r.operation == op)
                return r;
        return fxstub::StubRequest{};
    };
    const fxstub::StubRequest begin = find("orderBegin");
    ASSERT_EQ(begin.operation, "orderBegin");
    EXPECT_EQ(begin.param("user"), "alice");
    EXPECT_EQ(begin.intParam("payStyle"), 8);
    EXPECT_EQ(begin.param("shipStyle"), gbk("城区快递"));
    EXPECT_EQ(begin.intParam("shipFee"), 1200);
    EXPECT_EQ(begin.param("notes"), gbk("请尽快"));
    EXPECT_EQ(begin.param("toName"), gbk("张三"));
    EXPECT_EQ(begin.param("toZip"), "100000");
    EXPECT_EQ(begin.param("toPhone"), "010-1");
    EXPECT_EQ(begin.param("toMobile"), "139");
    EXPECT_EQ(begin.param("toAddr"), gbk("长安街1号"));
    EXPECT_EQ(begin.param("toProvince"), gbk("北京市"));
    EXPECT_EQ(begin.param("toCity"), gbk("北京"));
    EXPECT_EQ(begin.param("invoString"), gbk("某公司"));

    // Each file with the settings the panels held, its size code, and the
    // copy's width sent as "height".
    const std::vector<fxstub::ReceivedFile> files = stub.files();
    ASSERT_EQ(files.size(), 2u);
    const struct {
        const char* name;
        int type, paper, count;
        const char* code;
    } expected[] = {{"a.jpg", 4, 1, 3, "4R"}, {"b.jpg", 8, 2, 1, "8R"}};
    for (size_t i = 0; i < 2; ++i) {
        const fxstub::ReceivedFile& f = files[i];
        const auto& e = expected[i];
        EXPECT_EQ(f.filename, e.name);
        EXPECT_EQ(f.type, e.type) << e.name;
        EXPECT_EQ(f.papertype, e.paper) << e.name;
        EXPECT_EQ(f.count, e.count) << e.name;
        EXPECT_EQ(f.sizeCode, e.code) << e.name;
        EXPECT_TRUE(f.finished) << e.name;
        const QString copy =
            workFile("temp") + QStringLiteral("/%1_%2").arg(i == 0 ? 0 : 2).arg(e.name);
        const QImage sent = QImage::fromData(QByteArray::fromStdString(f.data));
        const QImage onDisk(copy);
        ASSERT_FALSE(onDisk.isNull()) << copy.toStdString();
        EXPECT_EQ(sent.size(), onDisk.size()) << e.name;
        EXPECT_EQ(f.height, onDisk.width()) << e.name;
        EXPECT_EQ(f.width, onDisk.height()) << e.name;
        EXPECT_EQ(f.filesize, int(f.data.size())) << e.name;
    }
    const fxstub::StubRequest end = find("orderEnd");
    EXPECT_EQ(end.intParam("order"), stub.lastOrderId());
    EXPECT_EQ(end.intParam("papertype"), 2);

    // The cost at member level 2: 3 x 81 + 1 x 1080 fen, then the account
    // payment of prints and shipping for the order just begun.
    EXPECT_EQ(myinfo.printTotal, 3 * 81 + 1080);
    EXPECT_TRUE(summary.contains(QStringLiteral("合计"))) << summary.toStdString();
    EXPECT_EQ(amount, fx::currencyText(qint64(3 * 81 + 1080 + 1200)));
    const fxstub::StubRequest pay = find("orderPay");
    ASSERT_EQ(pay.operation, "orderPay");
    EXPECT_EQ(pay.param("user"), "alice");
    EXPECT_EQ(pay.intParam("iint"), stub.lastOrderId());
    EXPECT_EQ(myinfo.orderId, stub.lastOrderId());
    EXPECT_EQ(payResult, QStringLiteral("支付成功"));
    EXPECT_TRUE(catcher.urls.isEmpty());

    // Back in the library with nothing checked; the panels the print list
    // still held must not check the ordered photos again at the next
    // write-back (a dialog opening, the application minimised).
    EXPECT_EQ(main->bsSkinPageControl1->currentWidget(), main->bsSkinTabSheet1);
    EXPECT_EQ(checkedPhotos(), 0);
    main->WriteBackPanels();
    EXPECT_EQ(checkedPhotos(), 0);
    EXPECT_FALSE(wiz->isVisible());
}

} // namespace
