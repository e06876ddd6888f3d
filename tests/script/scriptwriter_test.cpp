#include <script/scriptwriter.h>

#include <script/scriptreader.h>

#include <common/editorstylesheet.h>

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace script;

namespace {

ScriptStyle prompterStyle()
{
    EditorStyleArgs a;
    a.FontSize = 40;
    a.CcColoured = true;
    a.LineHeight = QStringLiteral("1.5");
    return ScriptStyle::fromCss(EditorStyleSheetText(a));
}

QString roundTrip(const QString &html, const ScriptStyle &style)
{
    const auto doc = readScript(html, style);
    return writeScript(doc.get(), style);
}

} // namespace

TEST(ScriptWriter, WritesTheVocabularyBackAsItCame)
{
    const QString cases[] = {
        "<h1 id=\"abcdefghijkl\" name=\"12\"><pagenum>[12]</pagenum>{Title}</h1>",
        "<h1 id=\"\">rundown story</h1>",
        "<p>one<promptercursor/> two</p>",
        "<p><storyPresenter>ANNA</storyPresenter></p>",
        "<p>a <storyItem>item</storyItem> <cc>caption <pi>(look)</pi></cc></p>",
        "<p type=\"comment\">[comment]</p>",
        "<p>x<bookmark/>y<bookmark>z</bookmark></p>",
        "<p>a<hidden>secret</hidden></p><p class=\"hidden\">hidden paragraph</p>",
        "<p>a &amp; b &lt;c&gt; d</p>",
        "<h1 id=\"abcdefghijkl\" name=\"a &quot;q&quot; &amp; b\">T</h1>",
        "<div class=\"k\"><p>a</p><p>b</p></div>",
        "<p></p>",
        "<hr>",
        "<p><a name=\"top\">anchor</a> <span id=\"s\" class=\"c\">span</span></p>",
        "<p>a</p><storyPresenter>B</storyPresenter><p>c</p>",
    };
    const ScriptStyle style = prompterStyle();
    for (const QString &html : cases) {
        SCOPED_TRACE(html.toStdString());
        EXPECT_EQ(roundTrip(html, style), html);
    }
}

TEST(ScriptWriter, WritesImportedFormattingEquivalently)
{
    struct Case
    {
        QString html;
        QString expected;
    };
    const Case cases[] = {
        {"<p><b>bold</b> <i>it</i> <u>under</u></p>",
         "<p><span style=\"font-weight:700;\">bold</span> <span "
         "style=\"font-style:italic;\">it</span> "
         "<span style=\"text-decoration:underline;\">under</span></p>"},
        {"<p><span style=\"color:#ff0000; font-size:20px\">red</span></p>",
         "<p><span style=\"color:#ff0000;font-size:20px;\">red</span></p>"},
        {"<p><font color=\"#00ff00\">g</font></p>",
         "<p><span style=\"color:#00ff00;\">g</span></p>"},
        {"<p>line<br>break</p>", "<p>line<br>break</p>"},
        {"<p style=\"text-align:center\">c</p>", "<p style=\"text-align:center;\">c</p>"},
        {"<p><a href=\"http://x/?a=1&amp;b=2\">link</a></p>",
         "<p><a href=\"http://x/?a=1&amp;b=2\" "
         "style=\"text-decoration:underline;color:#0000ff;\">link</a></p>"},
        {"<ul><li>a</li><li>b</li></ul>",
         "<ul style=\"list-style-type:disc;-qt-list-indent:1;\"><li "
         "style=\"margin-bottom:0px;\">a</li><li style=\"margin-top:0px;\">b</li></ul>"},
        {"<table border=\"1\"><tr><td>a</td><td>b</td></tr></table>",
         "<table border=\"1\" cellspacing=\"2\" "
         "cellpadding=\"0\"><tr><td>a</td><td>b</td></tr></table>"},
        {"<p>a  b</p>", "<p>a b</p>"},
        {"<p><img src=\"a.png\" width=\"10\" height=\"20\"></p>",
         "<p><img src=\"a.png\" width=\"10\" height=\"20\"></p>"},
        {"<div>\n  <p>\n    indented\n  </p>\n</div>", "<div><p>indented </p></div>"},
        {"<p>\n  <cc>x</cc> y</p>", "<p><cc>x</cc> y</p>"},
        {"<p>a&nbsp;&nbsp;b</p>", "<p>a&nbsp;&nbsp;b</p>"},
    };
    const ScriptStyle style = prompterStyle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        const QString once = roundTrip(c.html, style);
        EXPECT_EQ(once, c.expected);
        EXPECT_EQ(roundTrip(once, style), once) << "writing again changes nothing";
    }
}
