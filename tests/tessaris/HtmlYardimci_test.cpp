#include <tessaris/HtmlYardimci.h>

#include <gtest/gtest.h>

TEST(HtmlColors, ColoursInStyleSheetForm)
{
    EXPECT_EQ(RgbToHtmlColor(255, 0, 128), "#FF0080");
    EXPECT_EQ(RgbToHtmlColor(0x1FF, -1, 0), "#FFFF00"); // only the low byte counts
    EXPECT_EQ(ArgbToHtmlColor(0xFFFFA500), "#FFA500");
    EXPECT_EQ(ArgbToHtmlColor(0x00000000), "#000000");
    EXPECT_EQ(ColorRefToHtmlColor(0x302010), "#102030");
    EXPECT_EQ(ColorRefToHtmlColor(0x0000FF), "#FF0000");
    EXPECT_EQ(ColorRefToHtmlColor(0x999999), "#999999");
}
