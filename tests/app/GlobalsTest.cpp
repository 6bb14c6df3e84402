// The shared state: start-up values, the record lists and the file helpers.
#include "app/Records.h"
#include "app/Sglobal.h"
#include "common/WorkFolder.h"
#include "platform/Application.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class GlobalsFixture : public ::testing::Test {
protected:
    WorkFolder tmp;
};
} // namespace

TEST_F(GlobalsFixture, StartUpValues) {
    EXPECT_EQ(QFileInfo(workPath).canonicalFilePath(), QFileInfo(tmp.path()).canonicalFilePath());
    EXPECT_EQ(myinfo.memberLevel, -1);
    EXPECT_FALSE(myinfo.useProxy);
    EXPECT_EQ(myinfo.proxyPort, 0);
    ASSERT_NE(areaList, nullptr);
    ASSERT_NE(uploadFileList, nullptr);
    EXPECT_TRUE(priceList->isEmpty());
    EXPECT_TRUE(QFileInfo(tmp.file("temp")).isDir());
    EXPECT_EQ(fx::Application::instance()->helpFile(), workPath + QStringLiteral("/软件帮助.chm"));
}

TEST_F(GlobalsFixture, FreeingTheTablesEmptiesBothLists) {
    for (int i = 0; i < 3; ++i)
        areaList->append(new area_struct{i, QStringLiteral("省%1").arg(i), 0});
    for (int i = 0; i < 5; ++i)
        shipStyleList->append(new shipstyle_struct);
    priceList->append(new printprice_struct);
    freeAreaAndShipLists();
    EXPECT_TRUE(areaList->isEmpty());
    EXPECT_TRUE(shipStyleList->isEmpty());
    EXPECT_EQ(priceList->size(), 1);
    freePriceList();
    EXPECT_TRUE(priceList->isEmpty());
}

TEST_F(GlobalsFixture, DeleteDirectoryTree) {
    EXPECT_FALSE(deleteDirectoryTree(tmp.file("not-there")));
    QDir().mkpath(tmp.file("tree/a/b"));
    QFile(tmp.file("tree/a/b/c.jpg")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(deleteDirectoryTree(tmp.file("tree")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("tree")));
}

TEST_F(GlobalsFixture, FileSizeIsSixtyFourBitAndMissingFilesThrow) {
    QFile big(tmp.file("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const qint64 size = 5LL * 1024 * 1024 * 1024 + 7; // sparse, past 32 bits
    ASSERT_TRUE(big.resize(size));
    big.close();
    EXPECT_EQ(fileSizeOfPath(big.fileName()), size);
    EXPECT_THROW(fileSizeOfPath(tmp.file("missing.jpg")), fx::EFOpenError);
    // A FIFO under a photo's name fails at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.file("fifo.jpg")).constData(), 0600), 0);
    EXPECT_THROW(fileSizeOfPath(tmp.file("fifo.jpg")), fx::EFOpenError);
}
