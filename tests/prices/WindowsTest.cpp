// The price summary, the price list and the account payment windows.
#include "PricesFixture.h"
#include "common/MessageLog.h"
#include "controls/SMyShape.h"
#include "order/PriceCommands.h"
#include "order/sFormPay.h"
#include "order/sFormPrice.h"
#include "order/sFormPriceList.h"
#include "platform/Dialogs.h"
#include "platform/SkinControls.h"
#include "platform/TextCodec.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"
#include "workspace/OrderCommands.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using fxstub::Reply;

namespace {

// Runs `look` once the modal window shows, then closes it with `result`.
void whileModal(fx::Form* form, std::function<void()> look, int result = fx::mrOk) {
    // The zero-delay timer only fires once an event loop runs, so it must be queued before the
    // call that opens the window; the modal loop then runs `look` while the window is up, and
    // `setModalResult` ends that loop. Tying the timer to `form` means Qt drops it if the form is
    // deleted first.
    QTimer::singleShot(0, form, [form, look, result] {
        look();
        form->setModalResult(result);
    });
}

class PriceWindowsTest : public PricesTest {
protected:
    // The three windows are globals that the price commands reach. They are created after the base
    // fixture is ready and before the commands are registered, so every registered command finds
    // its window.
    void SetUp() override {
        PricesTest::SetUp();
        FormPrice = new TFormPrice;
        FormPriceList = new TFormPriceList;
        FormPay = new TFormPay;
        registerPriceCommands();
    }
    void TearDown() override {
        // The registered commands are reset before their windows are deleted. The globals are then
        // nulled so that no later test can reach a freed window through them.
        orderCommands() = OrderCommands();
        delete FormPrice;
        delete FormPriceList;
        delete FormPay;
        FormPrice = nullptr;
        FormPriceList = nullptr;
        FormPay = nullptr;
    }

    // `messages` aliases `log.texts`. It is declared after `log`, and members are built in
    // declaration order, so the reference binds to a `log` that already exists.
    MessageLog log;
    QStringList& messages = log.texts;
};

} // namespace

TEST_F(PriceWindowsTest, PriceListShowsTheLocalFile) {
    // The expected cells show the second and third values as cents with two decimals (90 -> ￥0.90,
    // 4500 -> ￥45.00). The first price column reads ￥1.10 for the 4R row and "-" for the poster
    // row.
    writeFile("printprice.xml", priceFile(priceRowXml(4, "4R-4X6", 90, 81, 72) +
                                          priceRowXml(15, "Poster", 5000, 4500, 4000)));
    QStringList seen;
    bool shown = false;
    // The hook records the visible state and each row's four cells joined by '|', so one string
    // comparison covers the order and the formatting.
    whileModal(FormPriceList, [&] {
        shown = FormPriceList->isVisible();
        QTreeWidget* list = FormPriceList->bsSkinListView1;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << list->topLevelItem(i)->text(c);
            seen << cells.join('|');
        }
    });
    orderCommands().priceList();
    EXPECT_TRUE(shown);
    EXPECT_EQ(seen, (QStringList{"4R-4X6|￥1.10|￥0.90|￥0.81", "Poster|-|￥50.00|￥45.00"}));
    EXPECT_EQ(FormPriceList->bsSkinListView1->headerItem()->text(3), "澜图VIP会员价");
    bool allow = true;
    // The list refuses in-place editing by clearing the flag it is handed.
    FormPriceList->bsSkinListView1Editing(allow);
    EXPECT_FALSE(allow);

    // Opened again after the file changed: the new rows, not more rows.
    writeFile("printprice.xml", priceFile(priceRowXml(1, "2R", 300, 270, 240)));
    int rows = 0;
    whileModal(FormPriceList, [&] { rows = FormPriceList->bsSkinListView1->topLevelItemCount(); });
    orderCommands().priceList();
    EXPECT_EQ(rows, 1);
    // Nothing went to the message log on either opening.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PriceWindowsTest, PriceListShowsTheSizesNamesWhole) {
    const QStringList sizes{"2R",     "3R-3.5X5", "3D-3.75X5", "4R-4X6", "4D-4.5X6",
                            "5R-5X7", "6R-6X8",   "8R-8X10",   "8X12",   "8X14"};
    const QString poster = QStringLiteral("海报-24X36英寸特大号装裱加框");
    QString rows;
    for (int i = 0; i < sizes.size(); ++i)
        rows += priceRowXml(i + 1, sizes[i], 100, 90, 80);
    rows += priceRowXml(15, poster, 5000, 4500, 4000);
    writeFile("printprice.xml", priceFile(rows));
    int width = 0, others = 0, room = 0;
    whileModal(FormPriceList, [&] {
        QTreeWidget* list = FormPriceList->bsSkinListView1;
        width = list->columnWidth(0);
        others = list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3);
        room = list->viewport()->width();
    });
    orderCommands().priceList();
    QTreeWidget* list = FormPriceList->bsSkinListView1;
    // The text's margins in an item view, on either side.
    const int margins =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (const QString& size : sizes)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(size) + margins, width)
            << size.toStdString();
    // Never narrower than its own 70 pixels, and the price columns keep
    // theirs beside it; a name longer than the room ends in "…".
    EXPECT_GE(width, 70);
    // The three price columns keep their fixed widths, 70 + 90 + 100 = 260 pixels, and only the
    // name column adapts.
    EXPECT_EQ(others, 70 + 90 + 100);
    EXPECT_LE(width + others, room);
    // The poster name is wider than its column, so it is right-elided rather than widening the
    // list past the viewport.
    EXPECT_GT(list->fontMetrics().horizontalAdvance(poster) + margins, width);
    EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
}

TEST_F(PriceWindowsTest, MissingPriceFileShowsAnErrorAndNoWindow) {
    bool shown = false;
    whileModal(FormPriceList, [&] { shown = FormPriceList->isVisible(); });
    orderCommands().priceList();
    orderCommands().priceSummary();
    // No modal loop ran, so the queued hook fires here and reads the window while it was never
    // opened; without this call `shown` would stay false untested.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    // Each of the two commands logs its own message, and the first one names the missing file.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("printprice.xml"));
}

TEST_F(PriceWindowsTest, PriceSummaryWindow) {
    writeFile("printprice.xml", priceFile(priceRowXml(4, "4R-4X6", 90, 81, 72)));
    QStringList lines;
    whileModal(FormPrice, [&] { lines = FormPrice->lines(); });
    // Without a main window there are no photos: the price table alone.
    orderCommands().priceSummary();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], "本次冲印信息：");
    EXPECT_EQ(lines[4], "价格表：");
    EXPECT_EQ(lines[7], "     4R-4X6             ￥  1.10             ￥  0.90         ￥  0.81");
    EXPECT_TRUE(FormPrice->Memo1->isReadOnly());
}

TEST_F(PriceWindowsTest, OnlyCheckedPhotosCount) {
    std::vector<std::unique_ptr<SMyShape>> tiles;
    QList<SMyShape*> photos;
    // `tiles` owns the shapes until the test ends, while `photos` holds only raw pointers, which
    // is the form `checkedPrints` takes.
    auto add = [&](bool checked, int size, int count) {
        tiles.push_back(std::make_unique<SMyShape>());
        SMyShape* t = tiles.back().get();
        t->SetCheck(checked);
        t->PrintSize = size;
        t->printCount = count;
        photos << t;
    };
    add(true, 4, 3);
    add(false, 4, 7);
    add(true, 4, 2);
    const QList<fx::PrintCount> prints = checkedPrints(photos);
    ASSERT_EQ(prints.size(), 2);
    // Only the checked tiles count: 3 + 2 = 5, and the unchecked tile's 7 prints are left out.
    EXPECT_EQ(prints[0].printCount + prints[1].printCount, 5);
}

TEST_F(PriceWindowsTest, PaymentShowsTheServicesAnswer) {
    myinfo.loginName = "alice";
    myinfo.printTotal = 12345;
    myinfo.shipFee = 1000;
    myinfo.orderId = 10001;
    // The stand-in pays only for a logged-in user.
    int level = 0;
    ASSERT_EQ(callLogin(&serviceContext, nullptr, nullptr, "alice", "secret", level), 0);

    QString amount, page;
    whileModal(FormPay, [&] {
        amount = FormPay->Label2->text();
        page = FormPay->bsSkinNotebook1->activePage();
        FormPay->bsSkinButton1Click();
    });
    FormPay->showModal();
    // The amount is the print total plus the shipping fee in cents: 12345 + 1000 = 13345 ->
    // ￥133.45.
    EXPECT_EQ(amount, "￥133.45");
    EXPECT_EQ(page, "Page1");
    // Clicking pay moves the notebook from its first page to the result page, and the request
    // carries the login name and the order id as `iint`.
    EXPECT_EQ(FormPay->bsSkinNotebook1->activePage(), "Page3");
    EXPECT_EQ(FormPay->resultText(), "支付成功");
    const auto last = stub.lastRequest();
    EXPECT_EQ(last.operation, "orderPay");
    EXPECT_EQ(last.param("user"), "alice");
    EXPECT_EQ(last.intParam("iint"), 10001);

    // A refusal is the service's text too, shown as it comes (never as markup).
    stub.setPayText(fx::toGbk("<b>余额不足</b>，请充值。").toStdString());
    myinfo.printTotal = 0;
    myinfo.shipFee = 0;
    whileModal(FormPay, [&] {
        amount = FormPay->Label2->text();
        page = FormPay->bsSkinNotebook1->activePage();
        // The result from the previous payment has been cleared by the time the window opens
        // again.
        EXPECT_TRUE(FormPay->resultText().isEmpty());
        FormPay->bsSkinButton1Click();
    });
    FormPay->showModal();
    EXPECT_EQ(page, "Page1");
    // With a total and fee of zero the amount still shows two decimals.
    EXPECT_EQ(amount, "￥0.00");
    EXPECT_EQ(FormPay->resultText(), "<b>余额不足</b>，请充值。");
    EXPECT_EQ(FormPay->bsSkinTextLabel2->textFormat(), Qt::PlainText);
}

TEST_F(PriceWindowsTest, PaymentFailureAndCancel) {
    myinfo.loginName = "alice";
    myinfo.orderId = 10001;
    // A fault reply yields the window's own connection-error text on the result page, not text
    // from the service.
    stub.script(Reply::Fault);
    whileModal(FormPay, [&] { FormPay->bsSkinButton1Click(); });
    FormPay->showModal();
    EXPECT_EQ(FormPay->resultText(), "无法连接服务器，请检查网络设置后重试。");
    EXPECT_EQ(FormPay->bsSkinNotebook1->activePage(), "Page3");

    // Cancel on the first page calls nothing.
    const size_t before = stub.requestCount();
    int result = fx::mrNone;
    // The cancel button is pressed from the queued timer, so `showModal` returns `mrCancel`
    // without any request being sent.
    QTimer::singleShot(0, FormPay, [&] { FormPay->bsSkinButton6->click(); });
    result = FormPay->showModal();
    EXPECT_EQ(result, fx::mrCancel);
    EXPECT_EQ(stub.requestCount(), before);
}

TEST_F(PriceWindowsTest, PaymentRunsOnceWhilePressedAgainDuringTheWait) {
    myinfo.loginName = "alice";
    myinfo.orderId = 10001;
    int level = 0;
    ASSERT_EQ(callLogin(&serviceContext, nullptr, nullptr, "alice", "secret", level), 0);
    const size_t before = stub.requestCount();
    // A second press arrives while the waiting page lets events through.
    QTimer::singleShot(0, FormPay, [] { FormPay->bsSkinButton1Click(); });
    FormPay->bsSkinButton1Click();
    // This flushes the queued press in case the wait did not process it, so the count below covers
    // both presses: exactly one request is sent.
    QApplication::processEvents();
    EXPECT_EQ(stub.requestCount(), before + 1);
    EXPECT_EQ(FormPay->resultText(), "支付成功");
}
