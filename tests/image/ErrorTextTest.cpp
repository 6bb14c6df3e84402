// What the customer reads when a picture cannot be read or written: Chinese,
// the file named once and whole.
#include "ErrorTextTest.h"

#include "ImageTestUtil.h"
#include "common/TempDir.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/image/ImageIO.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>
#include <gtest/gtest.h>

using namespace fx;

namespace errortext {

::testing::AssertionResult namesFileOnceInChinese(const QString& message, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (message.count(shown) != 1)
        return ::testing::AssertionFailure() << "the file is named " << message.count(shown)
                                             << " times: " << message.toStdString();
    QString rest = message;
    rest.remove(shown);
    if (rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        return ::testing::AssertionFailure() << "English in: " << message.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace errortext

namespace {

using errortext::namesFileOnceInChinese;

QString openMessage(const QString& path, bool thumbnail = false) {
    try {
        if (thumbnail)
            ImageIO::loadThumbnail(path, 72);
        else
            ImageIO::load(path);
    } catch (const EFOpenError& e) {
        return e.message();
    }
    return {};
}

QString saveMessage(const QString& path) {
    try {
        ImageIO::save(imagetest::sample(8, 8), path);
    } catch (const EFCreateError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(ErrorText, AMissingPictureSaysSoOnce) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("管理图片.png"));
    for (const bool thumbnail : {false, true}) {
        const QString m = openMessage(path, thumbnail);
        EXPECT_EQ(m, QStringLiteral("无法打开文件“%1”：文件或文件夹已不存在。")
                         .arg(QDir::toNativeSeparators(path)));
    }
}

TEST(ErrorText, AnUnknownPictureTypeNamesTheFileOnce) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("说明.txt"));
    imagetest::writeAll(path, "just some words, no picture at all");
    for (const bool thumbnail : {false, true}) {
        const QString m = openMessage(path, thumbnail);
        EXPECT_TRUE(namesFileOnceInChinese(m, path));
        EXPECT_TRUE(m.contains(QStringLiteral("不是可识别的图片文件"))) << m.toStdString();
    }
}

TEST(ErrorText, SavesThatFailSayWhyInChinese) {
    TempDir dir;
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {dir.file(QStringLiteral("照片.xyz")), "不支持这种图片格式"},
        {dir.file(QStringLiteral("没有的文件夹/照片.jpg")), "文件或文件夹已不存在"},
    };
    for (const auto& c : cases) {
        const QString m = saveMessage(c.path);
        EXPECT_TRUE(m.startsWith(QStringLiteral("无法保存文件"))) << m.toStdString();
        EXPECT_TRUE(namesFileOnceInChinese(m, c.path));
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.reason))) << m.toStdString();
    }
}

TEST(ErrorText, AReadThatFailsWithoutATellingNumberAsksTheFile) {
    TempDir dir;
    EXPECT_EQ(readErrorOf(dir.file(QStringLiteral("gone.jpg")), 0), ENOENT);
    EXPECT_EQ(readErrorOf(dir.path(), 0), EISDIR);
    EXPECT_EQ(readErrorOf(dir.path(), ENOSPC), ENOSPC); // a telling number stands
}
