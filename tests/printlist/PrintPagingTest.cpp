// Paging of the print list, its keys, and the rescaling of the dialog's
// crop offset into a print panel.
#include "workspace/PrintPaging.h"
#include "platform/VirtualKey.h"

#include <gtest/gtest.h>

TEST(PrintPaging, PageStartsLabelsAndRange) {
    const int starts[][2] = {{1, 1}, {5, 1}, {6, 1}, {7, 7}, {12, 7}, {13, 13}, {18, 13}};
    for (const auto& s : starts)
        EXPECT_EQ(PrintPaging::pageStart(s[0]), s[1]) << s[0];
    EXPECT_EQ(PrintPaging::pageLabel(13, 1), "共13张图片；第1页/共3页");
    EXPECT_EQ(PrintPaging::pageLabel(13, 13), "共13张图片；第3页/共3页");
    EXPECT_EQ(PrintPaging::pageLabel(6, 1), "共6张图片；第1页/共1页");
    EXPECT_EQ(PrintPaging::pageCount(12), 2);
    EXPECT_EQ(PrintPaging::scrollMax(1), 2);
    EXPECT_EQ(PrintPaging::scrollMax(13), 13);
}

TEST(PrintPaging, KeysAndButtons) {
    struct Case {
        int key, position, maximum, target;
    } cases[] = {
        {fx::VK_NEXT, 5, 10, 10},  {fx::VK_PRIOR, 10, 10, 4}, {fx::VK_PRIOR, 5, 10, 0},
        {fx::VK_HOME, 7, 10, 0},   {fx::VK_END, 1, 10, 10},   {fx::VK_NEXT, 1, 13, 7},
        {fx::VK_SPACE, 5, 10, -1}, {'A', 5, 10, -1},          {fx::VK_DOWN, 5, 10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintPaging::keyTarget(c.key, c.position, c.maximum), c.target) << c.key;
    // From position 5 of 10 the next-page button stays; 4 of 10 moves on.
    EXPECT_EQ(PrintPaging::nextTarget(5, 10), 5);
    EXPECT_EQ(PrintPaging::nextTarget(4, 10), 10);
    EXPECT_EQ(PrintPaging::previousTarget(3), 0);
    EXPECT_EQ(PrintPaging::previousTarget(13), 7);
}

TEST(PrintPaging, OffsetRescaleRoundsUpExactly) {
    struct Case {
        int offset, from, to, result;
    } cases[] = {
        {100, 600, 180, 30},
        {101, 600, 180, 31},
        {1, 600, 180, 1},
        {37, 400, 160, 15},
        {0, 600, 180, 0},
        // Whole results stay whole (in floating point these come out one more).
        {310, 600, 180, 93},
        {155, 600, 240, 62},
        {275, 500, 180, 99},
        {5, 0, 180, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintPaging::rescaleOffset(c.offset, c.from, c.to), c.result)
            << c.offset << "/" << c.from << " -> " << c.to;
}
