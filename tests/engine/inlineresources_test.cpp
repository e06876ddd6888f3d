/*
 * Checks that markup and style sheets leave the engine with no resource address other than `data:`
 * ones. HTML goes through inlineResourcesOnly and bare CSS through inlineResourcesOnlyCss. The
 * results are compared as whole strings, so a change to a part that should stay as written fails a
 * case too.
 */
#include <engine/inlineresources.h>

#include <gtest/gtest.h>

TEST(InlineResources, AddressesOtherThanDataAreTakenOut)
{
    struct Case
    {
        const char *what;
        const char *html;
        const char *expected;
    };
    // An attribute holding an address goes together with the space before it, so `<img src=…
    // width="5">` becomes `<img width="5">`. In CSS only the address goes, and an empty `url()`
    // stays.
    const Case cases[] = {
        {"a file picture loses its source", "<p><img src=\"/etc/x.png\" width=\"5\"></p>",
         "<p><img width=\"5\"></p>"},
        {"a network picture too", "<img SRC='http://example.com/a.png'/>", "<img/>"},
        {"an inline picture stays", "<img src=\"data:image/png;base64,AAAA\">",
         "<img src=\"data:image/png;base64,AAAA\">"},
        {"a linked style sheet", "<link rel=\"stylesheet\" href=\"file:///tmp/a.css\">",
         "<link rel=\"stylesheet\">"},
        {"a table background", "<table background=\"a.png\"><tr><td>x</td></tr></table>",
         "<table><tr><td>x</td></tr></table>"},
        {"a style attribute", "<p style=\"color:red; background-image:url(a.png)\">x</p>",
         "<p style=\"color:red; background-image:url()\">x</p>"},
        {"a style element", "<style>@import url(b.css); p { background: url('c.png') }</style>",
         "<style> p { background: url() }</style>"},
        {"text that looks like an address stays", "<p>src=\"/etc/passwd\" url(x)</p>",
         "<p>src=\"/etc/passwd\" url(x)</p>"},
        {"the script's vocabulary stays as written",
         "<h1 id=\"abcdefabcdef\" name=\"1\"><pagenum>1</pagenum>Title</h1><promptercursor/>"
         "<p type=\"comment\">a &amp; b < c</p>",
         "<h1 id=\"abcdefabcdef\" name=\"1\"><pagenum>1</pagenum>Title</h1><promptercursor/>"
         "<p type=\"comment\">a &amp; b < c</p>"},
        {"attribute values are escaped again", "<img alt='a \"q\" &amp; b' src=x>",
         "<img alt=\"a &quot;q&quot; &amp; b\">"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::inlineResourcesOnly(c.html), c.expected);
    }
}

TEST(InlineResources, StyleSheetsKeepOnlyDataAddresses)
{
    EXPECT_EQ(engine::inlineResourcesOnlyCss("body { background: url(\"file:///a.png\") }"),
              "body { background: url() }");
    // The space before `data:` must neither hide the scheme nor be lost from the result.
    EXPECT_EQ(engine::inlineResourcesOnlyCss("body { background: url( data:image/png;base64,AA) }"),
              "body { background: url( data:image/png;base64,AA) }");
    // The at-rule is matched in any letter case and removed through its semicolon; the space after
    // it stays.
    EXPECT_EQ(engine::inlineResourcesOnlyCss("@IMPORT 'x.css'; p { color: red }"),
              " p { color: red }");
    // Without an address the text comes back unchanged, down to the trailing space.
    const QString plain = "body { margin:8 8; font-size:40px;} ";
    EXPECT_EQ(engine::inlineResourcesOnlyCss(plain), plain);
}
