/*
 * Checks the editor's small rules through plain calls with literal arguments: counting text,
 * bracing heading titles, reading a font size, resolving a colour clash and stepping the zoom. No
 * editor or document is built and the tests share no state, so each can run alone.
 */
#include <studio/editor/editorrules.h>

#include <gtest/gtest.h>

using namespace studio;

TEST(EditorRules, CountsLettersAndWords)
{
    struct Case
    {
        QString text;
        int letters;
        int words;
    };
    // In the first row 5 + 5 + 4 characters make 14, and the comma followed by a space ends one
    // word without adding an empty one.
    const Case cases[] = {
        {QStringLiteral("Hello, world 2024!"), 14, 3}, // digits count as letters
        {QStringLiteral("A-B"), 2, 2},
        {QString(QChar(192)) + QStringLiteral(" x"), 2, 2}, // code 192 and up is a letter
        {QString(QChar(191)) + QStringLiteral("x") + QChar(191), 1, 1}, // 123-191 separate
        {QStringLiteral("\u015Fi\u015F kebab"), 8, 2},
        {QString(), 0, 0},
    };
    for (const Case &c : cases) {
        // Names the row's text in a failure, since the EXPECT checks let the loop carry on.
        SCOPED_TRACE(c.text.toStdString());
        const TextCount n = countText(c.text);
        EXPECT_EQ(n.letters, c.letters);
        EXPECT_EQ(n.words, c.words);
    }
}

TEST(EditorRules, HeaderTitleGetsItsBraces)
{
    EXPECT_EQ(headerTitle(QStringLiteral("Intro")), QStringLiteral("{Intro }"));
    EXPECT_EQ(headerTitle(QStringLiteral("{Intro}")), QStringLiteral("{Intro}"));
    // Outer blanks go and an opening brace already there is not doubled; only the closing one is
    // added, after a space.
    EXPECT_EQ(headerTitle(QStringLiteral("  {Intro ")), QStringLiteral("{Intro }"));
    EXPECT_EQ(headerTitle(QString()), QStringLiteral("{ }"));
}

TEST(EditorRules, FontSizeBoxTakesWholeNumbersInItsRange)
{
    EXPECT_EQ(fontSizeFromText(QStringLiteral("abc")), 10);
    EXPECT_EQ(fontSizeFromText(QStringLiteral("999")), 300);
    EXPECT_EQ(fontSizeFromText(QStringLiteral(" 40 ")), 40);
    EXPECT_EQ(fontSizeFromText(QStringLiteral("4.5")), 10);
    // The list's ends equal the fallback 10 and the upper limit 300 expected above.
    EXPECT_EQ(fontSizes().first(), 10);
    EXPECT_EQ(fontSizes().last(), 300);
    EXPECT_EQ(fontSizes().size(), 23);
}

TEST(EditorRules, PageColourCollisionPicksBlackOrWhite)
{
    // A light colour chosen equal to the other makes the other black; a dark one white.
    EXPECT_EQ(collisionColour(0xFFFFF200, 0xFFFFF200), 0xFF000000u);
    EXPECT_EQ(collisionColour(0xFF3F48CC, 0xFF3F48CC), 0xFFFFFFFFu);
    // Grey 128 exactly counts as light.
    EXPECT_EQ(collisionColour(0xFF808080, 0xFF808080), 0xFF000000u);
    // One level below the grey 128 above, so the pair fixes the border.
    EXPECT_EQ(collisionColour(0xFF7F7F7F, 0xFF7F7F7F), 0xFFFFFFFFu);
    // Different colours leave the other alone.
    EXPECT_EQ(collisionColour(0xFFFFFFFF, 0xFF000000), 0xFF000000u);
}

TEST(EditorRules, ZoomStepsByFiveWithinTenToHundred)
{
    EXPECT_EQ(zoomStepped(100, 1), 100);
    EXPECT_EQ(zoomStepped(10, -1), 10);
    EXPECT_EQ(zoomStepped(50, 1), 55);
    EXPECT_EQ(zoomStepped(50, -1), 45);
    // Three steps down from 15 would reach 0; the result stops at 10.
    EXPECT_EQ(zoomStepped(15, -3), 10);
}
