// One order from login to payment, as the upload engine and the wizards
// will drive it, against the stand-in's state.
#include "ServiceFixture.h"

TEST_F(ServiceTest, OneOrderFromLoginToPayment) {
    int level = -1;
    // A wrong password still returns 0 because the call itself worked; the refusal shows only in
    // level staying at -1.
    ASSERT_EQ(callLogin(ctx(), ep(), nullptr, "alice", "wrong", level), 0);
    EXPECT_EQ(level, -1);
    ASSERT_EQ(callLogin(ctx(), ep(), nullptr, "alice", "secret", level), 0);
    EXPECT_EQ(level, 2);

    std::string ship, areas, prices;
    ASSERT_EQ(callGetshipstyle(ctx(), ep(), nullptr, ship), 0);
    ASSERT_EQ(callGetDeliver(ctx(), ep(), nullptr, areas), 0);
    ASSERT_EQ(callGetPrintPrice(ctx(), ep(), nullptr, prices), 0);
    // Each table comes back exactly as the fixture's stub holds it under the operation's name.
    EXPECT_EQ(ship, stub.table("getshipstyle"));
    EXPECT_EQ(areas, stub.table("getDeliver"));
    EXPECT_EQ(prices, stub.table("getPrintPrice"));

    int order = 0;
    ASSERT_EQ(callOrderBegin(ctx(), ep(), nullptr, "alice", 1, "\xBF\xEC\xB5\xDD", 1000, "",
                             "\xD5\xC5\xC8\xFD", "100000", "010-1", "138", "Rd 1",
                             "\xB1\xB1\xBE\xA9", "\xB1\xB1\xBE\xA9\xCA\xD0", "", order),
              0);
    // The returned order id is the one the stub issued last, and it is positive.
    EXPECT_EQ(order, stub.lastOrderId());
    EXPECT_GT(order, 0);

    // A file of two full blocks and a short one.
    std::string file(2 * 102400 + 1234, '\0');
    // Each byte mixes its index with the number of its 512-byte run (i >> 9), so blocks sent out
    // of order or twice would not compare equal at the end.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = char(i * 7 + (i >> 9));
    int result = -1;
    ASSERT_EQ(callTranPrepare(ctx(), ep(), nullptr, "alice", 4, 2, 3, "0_a.jpg", result), 0);
    EXPECT_EQ(result, 0);
    // There are three iterations: offsets 0 and 102400 send full blocks, and 204800 sends the last
    // 1234 bytes.
    for (size_t at = 0; at < file.size(); at += 102400) {
        ASSERT_EQ(fx::attachUploadBlock(ctx(), file.data() + at,
                                        std::min<size_t>(102400, file.size() - at)),
                  0);
        const int err = callTranBlock(ctx(), ep(), nullptr, "alice", result);
        // The block is detached before the assertion, so a failed block does not stay attached to
        // the context when the test stops.
        fx::detachUploadBlock(ctx());
        ASSERT_EQ(err, 0);
        EXPECT_EQ(result, 0);
    }
    // Height 1800 comes before width 1200 in this call, as the received file's fields confirm
    // below.
    ASSERT_EQ(callTranFinish(ctx(), ep(), nullptr, "alice", "4R", 3, "0_a.jpg", int(file.size()),
                             1800, 1200, result),
              0);
    EXPECT_EQ(result, 0);

    std::string sid;
    ASSERT_EQ(callOrderEnd(ctx(), ep(), nullptr, "alice", order, 2, sid), 0);
    EXPECT_EQ(sid, "SID" + std::to_string(order));
    EXPECT_EQ(sid, stub.lastSid());
    std::string paid;
    ASSERT_EQ(callOrderPay(ctx(), ep(), nullptr, "alice", order, paid), 0);
    EXPECT_EQ(paid, stub.payText());

    const std::vector<fxstub::ReceivedFile> files = stub.files();
    ASSERT_EQ(files.size(), 1u);
    const fxstub::ReceivedFile& f = files[0];
    EXPECT_TRUE(f.finished);
    EXPECT_EQ(f.filename, "0_a.jpg");
    EXPECT_EQ(f.type, 4);
    EXPECT_EQ(f.papertype, 2);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.sizeCode, "4R");
    EXPECT_EQ(f.height, 1800);
    EXPECT_EQ(f.width, 1200);
    // The stub records one size per block, so the three calls must arrive as 102400, 102400 and
    // 1234.
    EXPECT_EQ(f.blockSizes, (std::vector<size_t>{102400, 102400, 1234}));
    EXPECT_TRUE(f.data == file);
}
