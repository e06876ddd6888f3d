/*
 * Checks a list search that returns the first matching index or -1, by equality that folds A to Z
 * or by containment.
 */
#include <tessaris/lists.h>

#include <gtest/gtest.h>

TEST(ListIndexOfText, EqualIgnoringAsciiCaseOrContaining)
{
    // Containment respects case: "gin" finds Engine at 2, "GIN" finds ENGINE at 3.
    const QStringList items {"Local", "1234", "Engine", "ENGINE", "İstanbul"};
    const struct
    {
        const char *text;
        bool contains;
        int expected;
    } cases[] = {
        {"engine", false, 2}, {"12", true, 1},       {"12", false, -1},
        {"gin", true, 2},     {"GIN", true, 3},      {"", false, -1},
        {"", true, -1},       {"missing", true, -1}, {"istanbul", false, -1}, // only A to Z fold
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ListIndexOfText(items, QString::fromUtf8(c.text), c.contains), c.expected);
    }
}
