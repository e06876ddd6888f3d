#include <studio/panel/panelsizes.h>

#include <gtest/gtest.h>

TEST(PanelSizes, ColumnsOpenAtTheDesignSharesWithinTheirLimits)
{
    struct Case
    {
        int total;
        int left;
        int right;
    };
    const Case cases[] = {
        {1299, 281, 451}, // the design
        {1920, 415, 667}, {2560, 554, 889},
        {600, 150, 320}, // both at their limits
        {4000, 600, 1389}, // the left column stops at 600
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        const panel::ColumnWidths widths = panel::openingColumnWidths(c.total);
        EXPECT_EQ(widths.left, c.left);
        EXPECT_EQ(widths.right, c.right);
    }
}

TEST(PanelSizes, BigButtonsScaleByTheEnginePanelsWidthWithinLimits)
{
    EXPECT_DOUBLE_EQ(panel::bigButtonScale(420), 1.0);
    EXPECT_DOUBLE_EQ(panel::bigButtonScale(210), 0.5);
    EXPECT_DOUBLE_EQ(panel::bigButtonScale(50), 0.3);
    EXPECT_DOUBLE_EQ(panel::bigButtonScale(1000), 1.3);
}

TEST(PanelSizes, ThePreviewFrameIsAsHighAsItsPictureNeeds)
{
    struct Case
    {
        int width;
        QSize picture;
        int available;
        int height;
    };
    const Case cases[] = {
        {336, {}, 1000, 196}, // 16:9 before the first picture: 320 x 180 inside the border
        {336, {1920, 1080}, 1000, 196},
        {336, {1000, 1000}, 1000, 336}, // a square picture
        {336, {1920, 1080}, 150, 150}, // no more than the column has
        {100, {1920, 1080}, 1000, 120}, // never lower than 120
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(panel::previewFrameHeight(c.width, c.picture, c.available), c.height);
    }
}
