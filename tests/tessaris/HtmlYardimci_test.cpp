/*
 * Checks the colour and HTML helpers against fixed expected strings. Colours are checked value by
 * value; run splitting, font-size removal and plain-text conversion go through tables whose rows
 * name themselves in SCOPED_TRACE. The split and font-size tables agree on two rules, that white
 * space inside a tag collapses to single blanks and that text outside tags keeps its content.
 */
#include <tessaris/HtmlYardimci.h>

#include <gtest/gtest.h>

TEST(HtmlColors, ColoursInStyleSheetForm)
{
    EXPECT_EQ(RgbToHtmlColor(255, 0, 128), "#FF0080");
    // 0x1FF keeps its low byte FF and -1 is FF there too, so red and green both print as FF.
    EXPECT_EQ(RgbToHtmlColor(0x1FF, -1, 0), "#FFFF00"); // only the low byte counts
    // The top byte is alpha and does not reach the text.
    EXPECT_EQ(ArgbToHtmlColor(0xFFFFA500), "#FFA500");
    EXPECT_EQ(ArgbToHtmlColor(0x00000000), "#000000");
    // A COLORREF holds red in its lowest byte, so 0x302010 is red 10, green 20, blue 30 and the
    // pairs come out in reverse.
    EXPECT_EQ(ColorRefToHtmlColor(0x302010), "#102030");
    EXPECT_EQ(ColorRefToHtmlColor(0x0000FF), "#FF0000");
    EXPECT_EQ(ColorRefToHtmlColor(0x999999), "#999999");
}

TEST(HtmlRuns, TextAndTagsAlternate)
{
    struct Case
    {
        const char *what;
        QString html;
        QStringList runs;
    };
    // Text and tags do not alternate strictly: nothing stands between adjacent tags or before a
    // leading tag, but a list that ends in a tag still gets an empty last run.
    const Case cases[] = {
        {"no tag: the whole text", "plain text", {"plain text"}},
        {"a trailing text run", "<p>a</p>tail", {"<p>", "a", "</p>", "tail"}},
        {"ends with a tag: an empty last run", "<b>x</b>", {"<b>", "x", "</b>", ""}},
        {"tags collapse their white space", "<font\n  size=\"3\"\t>x", {"<font size=\"3\" >", "x"}},
        {"an unfinished tag stays", "a<b", {"a<b"}},
        {"adjacent tags", "<i><b>", {"<i>", "<b>", ""}},
        {"empty text", "", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with an entry so that a split that appended without clearing would fail the
        // comparison.
        TMetinDizi runs {"stale"};
        SplitHtmlRuns(c.html, runs);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(HtmlFontSizes, SizesGoFromFontTagsAndStyles)
{
    struct Case
    {
        const char *what;
        QString html;
        QString expected;
    };
    // In a style the cut runs from font-size to the first px after it. 12px leaves "; color:red",
    // while 2em has no px of its own, so the cut reaches through margin:3px and leaves the style
    // empty.
    const Case cases[] = {
        {"a font tag loses both sizes", "<font size=\"3\" color=\"red\" size=\"4\">x</font>",
         "<font color=\"red\">x</font>"},
        {"a style keeps its other declarations",
         "<span style=\"font-size:12px; color:red\">x</span>",
         "<span style=\"; color:red\">x</span>"},
        {"a size in em goes up to the next px in the run",
         "<p style=\"font-size:2em; margin:3px\">x</p>", "<p style=\"\">x</p>"},
        {"a size in em stays without px in the run", "<p style=\"font-size:2em\">x</p>",
         "<p style=\"font-size:2em\">x</p>"},
        {"text without tags is unchanged", "just font-size:12px text", "just font-size:12px text"},
        {"text after the last tag is unchanged", "<p>x</p> The end.", "<p>x</p> The end."},
        {"upper-case tags are not font tags", "<FONT size=\"3\">x", "<FONT size=\"3\">x"},
        {"tags come back collapsed", "<p\n\nclass=\"a\">x</p>", "<p class=\"a\">x</p>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StripFontSizes(c.html), c.expected);
    }
}

TEST(HtmlPlainText, BlocksEndInCrLfAndMarkupGoes)
{
    struct Case
    {
        const char *what;
        QString html;
        QString expected;
    };
    // The line break separates blocks and does not follow the last one, so two paragraphs give one
    // CR LF.
    const Case cases[] = {
        {"paragraphs", "<p>first</p><p>second <b>bold</b></p>", "first\r\nsecond bold"},
        {"line breaks", "one<br>two", "one\r\ntwo"},
        {"entities", "a &amp; b &lt;c&gt;", "a & b <c>"},
        {"scripts and styles show nothing", "<style>p{}</style><script>alert(1)</script><p>x</p>",
         "x"},
        {"pictures show nothing", "a<img src=\"file:///etc/hostname\">b", "ab"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HtmlToPlainText(c.html), c.expected);
    }
}
