/*
 * Checks the exact CSS text that EditorStyleSheetText builds from an EditorStyleArgs. Each test
 * starts from the same base arguments, changes a few fields and looks at the whole text or at the
 * one rule it affects. The first test pins the complete default text; the later ones cover the
 * optional declarations, the normalising of numbers and colours, and the declarations that must
 * stay out. Since the text is compared as a string, a change in spacing or rule order counts as a
 * change in behaviour.
 */
#include <common/editorstylesheet.h>

#include <gtest/gtest.h>

namespace {

// Base arguments for the tests: page colour 0xFFFFFFFF, text colour 0xFF000000. Fields not set
// here keep the struct's own defaults, so a changed default shows up in the byte-for-byte test.
EditorStyleArgs whiteOnBlackDefaults()
{
    EditorStyleArgs a;
    a.Background = 0xFFFFFFFF;
    a.TextColor = 0xFF000000;
    a.FontSize = 40;
    // Has no effect until Margins is on: the default text has 8px side margins, not 30px.
    a.Margin = 30;
    return a;
}

// Returns the first rule line that begins with the given text, without its line break but with
// trailing blanks. The start must be long enough to be unique: "h" would find html before hr or
// h1. With no match the result is empty, so a search for a piece in it fails.
QString lineStarting(const QString &text, const QString &start)
{
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(start))
            return line;
    return {};
}

} // namespace

TEST(EditorStyleSheet, DefaultTextByteForByte)
{
    // The uneven spacing is part of the expectation, for instance no blank between the text colour
    // and margin-left. The h1 rule swaps the two colours, and the doubled backslash leaves a
    // single one in the CSS, where it starts a character escape.
    const QString expected = QStringLiteral(
        "html {  background: #FFFFFF;} \r\n"
        "body {  background: #FFFFFF;  background-color: #FFFFFF;  color: #000000;"
        "margin-left:8px; margin-right:8px;  font-size: 40px;  font-family: Arial, Helvetica, "
        "Sans-serif; } \r\n"
        "td, th {  resize: horizontal;} \r\n"
        "hr {  border: none;  height: 50px;  color: gray;  background-color: gray; } \r\n"
        "h1 {   font-size: 100%;  background-color: #000000;   color: #FFFFFF;   padding: 20px "
        "10px;}\r\n"
        "storyPresenter {  background-color: red;   color: white;   padding: 20px 10px;}\r\n"
        "p[type=\"comment\"], pi{  color: OrangeRed;}\r\n"
        "p{  margin-top: 0.5em;  margin-bottom: 0.5em;}\r\n"
        "storyItem {  color: DodgerBlue; }\r\n"
        "hidden, .hidden {  display: none; }\r\n"
        "bookmark:after {  content:\"\\2690\";   font-weight: bold;   color: red;   "
        "background-color: black;   padding: 5px; }\r\n"
        "pagenum {   color: #999999; }\r\n");
    EXPECT_EQ(EditorStyleSheetText(whiteOnBlackDefaults()), expected);
}

TEST(EditorStyleSheet, EveryOptionalPieceInOrder)
{
    EditorStyleArgs a = whiteOnBlackDefaults();
    a.FontFamily = QStringLiteral("Liberation Sans");
    a.TextAlign = QStringLiteral("center");
    a.LineHeight = QStringLiteral("1.5");
    a.Rtl = true;
    a.Uppercase = true;
    // With this on, the 30 from the base arguments replaces the fixed 8px.
    a.Margins = true;
    a.WordWrap = true;
    a.CcColoured = true;
    const QString text = EditorStyleSheetText(a);
    // Right-to-left has to appear in both the html and the body rule.
    EXPECT_EQ(lineStarting(text, QStringLiteral("html")),
              QStringLiteral("html {  background: #FFFFFF;  direction: rtl; } "));
    EXPECT_EQ(lineStarting(text, QStringLiteral("body")),
              QStringLiteral("body {  direction: rtl;   background: #FFFFFF;  background-color: "
                             "#FFFFFF;  color: #000000;  line-height: 1.5em; margin-left:30px; "
                             "margin-right:30px;text-transform: uppercase;  font-size: 40px;  "
                             "font-family: Liberation Sans; text-align:center; word-wrap: "
                             "break-word;} "));
    EXPECT_EQ(lineStarting(text, QStringLiteral("cc")), QStringLiteral("cc {  color: cadetblue;}"));
    // A missing cc rule gives index -1, which fails this check, so the next one cannot pass by
    // accident.
    EXPECT_TRUE(text.indexOf(QStringLiteral("cc {")) > text.indexOf(QStringLiteral("hidden, ")));
    EXPECT_TRUE(text.indexOf(QStringLiteral("cc {")) < text.indexOf(QStringLiteral("bookmark")));
}

TEST(EditorStyleSheet, NormalisesArguments)
{
    struct Case
    {
        const char *what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // on the argument alone.
        void (*change)(EditorStyleArgs &);
        QString start;
        QString expectedPiece;
    };
    // The heading scale is kept from 40 to 120 inclusive, and 39 and 121 on either side fall back
    // to 100.
    const Case cases[] = {
        {"heading scale 39 gives 100", [](EditorStyleArgs &a) { a.HeaderScale = 39; },
         QStringLiteral("h1"), QStringLiteral("font-size: 100%;")},
        {"heading scale 40 stays", [](EditorStyleArgs &a) { a.HeaderScale = 40; },
         QStringLiteral("h1"), QStringLiteral("font-size: 40%;")},
        {"heading scale 120 stays", [](EditorStyleArgs &a) { a.HeaderScale = 120; },
         QStringLiteral("h1"), QStringLiteral("font-size: 120%;")},
        {"heading scale 121 gives 100", [](EditorStyleArgs &a) { a.HeaderScale = 121; },
         QStringLiteral("h1"), QStringLiteral("font-size: 100%;")},
        {"font size 0 takes the default size",
         [](EditorStyleArgs &a) {
             a.FontSize = 0;
             a.DefaultFontSize = 140;
         },
         QStringLiteral("body"), QStringLiteral("  font-size: 140px;")},
        {"line height 1.5 is written in em", [](EditorStyleArgs &a) { a.LineHeight = "1.5"; },
         QStringLiteral("body"), QStringLiteral("  line-height: 1.5em; ")},
        {"empty family gives the fallback list", [](EditorStyleArgs &a) { a.FontFamily.clear(); },
         QStringLiteral("body"), QStringLiteral("  font-family: Arial, Helvetica, Sans-serif; ")},
        {"margins off give 8 px whatever the margin",
         [](EditorStyleArgs &a) {
             a.Margins = false;
             // A value unlike both 8 and 30, so it would be noticed if it leaked into the rule.
             a.Margin = 77;
         },
         QStringLiteral("body"), QStringLiteral("margin-left:8px; margin-right:8px;")},
        {"a dark page and a yellow text blend per channel",
         [](EditorStyleArgs &a) {
             // The expected colour fits 60% page plus 40% text, rounded per channel. Red: 0.6 x 16
             // + 0.4 x 255 = 111.6, giving 112 or 0x70. Green: 19.2 + 102 gives 0x79. Blue: 28.8 +
             // 0 gives 0x1D.
             a.Background = 0xFF102030;
             a.TextColor = 0xFFFFFF00;
         },
         QStringLiteral("pagenum"), QStringLiteral("color: #70791D;")},
        {"white on black gives a mid grey", [](EditorStyleArgs &) {}, QStringLiteral("pagenum"),
         QStringLiteral("color: #999999;")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh arguments per case, so one change cannot carry over into the next.
        EditorStyleArgs a = whiteOnBlackDefaults();
        c.change(a);
        EXPECT_TRUE(lineStarting(EditorStyleSheetText(a), c.start).contains(c.expectedPiece))
            << lineStarting(EditorStyleSheetText(a), c.start).toStdString();
    }
}

TEST(EditorStyleSheet, LeavesOutDeclarationsThatAreOff)
{
    EditorStyleArgs a = whiteOnBlackDefaults();
    // A line height of 1.0 is treated like none at all, so no declaration is written for it.
    a.LineHeight = QStringLiteral("1.0");
    const QString text = EditorStyleSheetText(a);
    EXPECT_FALSE(text.contains(QStringLiteral("line-height")));
    // The search covers the whole text, so it rules out the direction in html as well as in body.
    EXPECT_FALSE(text.contains(QStringLiteral("direction")));
    EXPECT_FALSE(text.contains(QStringLiteral("text-align")));
    EXPECT_FALSE(text.contains(QStringLiteral("uppercase")));
    EXPECT_FALSE(text.contains(QStringLiteral("word-wrap")));
    EXPECT_FALSE(text.contains(QStringLiteral("cc {")));
}
