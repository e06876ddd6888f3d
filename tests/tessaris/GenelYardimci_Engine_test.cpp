/*
 * Pins down the edge cases of small text and number helpers: splitting, converting variants, range
 * checks, IPv4 checks, list search and digit parsing. Most tests walk a table of inputs and
 * expected results, with SCOPED_TRACE naming the row that failed. The tables are the contract, so
 * a changed row means changed behaviour for callers.
 */
#include <tessaris/GenelYardimci_Engine.h>

#include <gtest/gtest.h>

TEST(GenelYardimciEngine, SplitToStringListKeepsEmptyPartsAndTrimsWhenAsked)
{
    struct Case
    {
        const char *text;
        bool trim;
        QStringList parts;
    };
    // Every delimiter separates two parts, so "," gives two empty ones and a trailing delimiter
    // adds an empty part at the end. Trimming empties a blank part but does not remove it.
    const Case cases[] = {
        {"a, b ,c", true, {"a", "b", "c"}},
        {"a, b ,c", false, {"a", " b ", "c"}},
        {"a,,b,", false, {"a", "", "b", ""}},
        {",", false, {"", ""}},
        {"abc", true, {"abc"}},
        {" ", true, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The old entry must vanish: the list is replaced, not appended to.
        QStringList list {"old"};
        SplitToStringList(list, c.text, u',', c.trim);
        EXPECT_EQ(list, c.parts);
    }
}

TEST(GenelYardimciEngine, SplitToStringListOfAnEmptyTextLeavesTheList)
{
    // The exception to that replacement: with an empty text the former entries stay.
    QStringList list {"kept", "too"};
    SplitToStringList(list, "", u',', true);
    EXPECT_EQ(list, QStringList({"kept", "too"}));
}

TEST(GenelYardimciEngine, VariantToTextGivesNothingForNullAndArrays)
{
    EXPECT_EQ(VariantToText(QVariant()), "");
    // A null that still has the type QString counts as null too.
    EXPECT_EQ(VariantToText(QVariant(QMetaType::fromType<QString>())), "");
    // Lists give nothing even with a single element, as the next line shows; their items are not
    // joined.
    EXPECT_EQ(VariantToText(QVariantList {1, 2}), "");
    EXPECT_EQ(VariantToText(QStringList {"a"}), "");
    EXPECT_EQ(VariantToText(42), "42");
    EXPECT_EQ(VariantToText(QString("COM3")), "COM3");
    EXPECT_EQ(VariantToText(QByteArray("USB")), "USB");
    EXPECT_EQ(VariantToText(true), "true");
}

TEST(GenelYardimciEngine, InRangeOrDefaultIncludesBothBounds)
{
    struct Case
    {
        int value, lo, hi, def, expected;
    };
    // The bounds belong to the range, which may be a single value (0 to 0). The default is
    // returned as it is, even outside the range: -2 lies below -1, so 7 comes back although the
    // upper bound is 3.
    const Case cases[] = {
        {101, -1, 100, -1, -1}, {100, -1, 100, -1, 100}, {-1, -1, 3, -1, -1},
        {-2, -1, 3, 7, 7},      {0, 0, 0, 5, 0},         {-129, -128, 127, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(InRangeOrDefault(c.value, c.lo, c.hi, c.def), c.expected);
    }
}

TEST(GenelYardimciEngine, IsValidIPv4WantsFourNumbersUpTo255)
{
    // Blanks around a number are tolerated, and so is exactly one dot at the end. Two end dots, an
    // empty inner part, signs, the "$" prefix and numbers above 255 are refused, including one too
    // large for 32 bits.
    const std::pair<const char *, bool> cases[] = {
        {"192.168.1.10", true},
        {"192.168.1.256", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2..4", false},
        {"1.2.3.4.", true},
        {"", false},
        {"   ", false},
        {" 10.0.0.1 ", true},
        {"10. 0 .0.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"+1.2.3.4", false},
        {"-1.2.3.4", false},
        {"$A.2.3.4", false},
        {"1.2.3.4..", false},
        {"a.b.c.d", false},
        {"99999999999.1.1.1", false},
    };
    for (const auto &[text, valid] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsValidIPv4(text), valid);
    }
}

TEST(GenelYardimciEngine, IndexOfContainingFindsTheFirstEntry)
{
    const QStringList list {"Custom...", "1920x1080  (16:9)", "1920x1080i"};
    // Entries 1 and 2 both hold the text; the lower index wins.
    EXPECT_EQ(IndexOfContaining(list, "1920x1080"), 1);
    // The search is case-sensitive.
    EXPECT_EQ(IndexOfContaining(list, "custom"), -1);
    // An empty text finds nothing, unlike QString::contains, which would match the first entry.
    EXPECT_EQ(IndexOfContaining(list, ""), -1);
    EXPECT_EQ(IndexOfContaining({}, "x"), -1);
}

TEST(GenelYardimciEngine, DigitsToIntAcceptsDigitsOnly)
{
    // Leading zeros are read as decimal, so "042" is 42. The largest int still passes; one more
    // overflows and gives the fallback -7, as do blanks, signs and an empty text.
    const std::pair<const char *, int> cases[] = {
        {"0", 0},           {"042", 42}, {"2147483647", 2147483647},
        {"2147483648", -7}, {"", -7},    {" 1", -7},
        {"1 ", -7},         {"+1", -7},  {"-1", -7},
        {"0x1F", -7},       {"1.5", -7},
    };
    for (const auto &[text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DigitsToInt(text, -7), value);
    }
}
