#include "importtesthelpers.h"

#include <studio/import/rtfreader.h>

#include <gtest/gtest.h>

namespace {

QString body(const QByteArray &rtf)
{
    const auto html = studio::rtfToHtml(rtf);
    EXPECT_TRUE(html) << html.error().toStdString();
    if (!html)
        return {};
    // The paragraphs between <body> and </body>
    const qsizetype from = html->indexOf(QStringLiteral("<body>\r\n")) + 8;
    const qsizetype to = html->indexOf(QStringLiteral("</body>"));
    return html->mid(from, to - from);
}

struct RtfCase
{
    const char *what;
    QByteArray rtf;
    QString expected;
};

const RtfCase kCases[] = {
    {"the document's code page decodes escaped bytes",
     "{\\rtf1\\ansi\\ansicpg1254 \\'de\\'fe\\'fdk \\'d0\\'fd\\par}",
     QStringLiteral("<p>Şşık Ğı</p>\r\n")},
    {"a font's character set decodes its bytes",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'cc\\'e8\\'f0 "
     "\\f0 caf\\'e9\\par}",
     QStringLiteral("<p>Мир café</p>\r\n")},
    {"two escaped bytes make one character of a double-byte code page",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b\\par}",
     QStringLiteral("<p>日本</p>\r\n")},
    {"unicode escapes skip their stand-in characters",
     "{\\rtf1\\ansi\\uc1 \\u350?i\\u351?li {\\uc2\\u8364??} \\u-10179?\\u-8704?\\par}",
     QStringLiteral("<p>Şişli € \U0001F600</p>\r\n")},
    {"a field keeps its shown result, not its instruction",
     "{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt the site}} now\\par}",
     QStringLiteral("<p>See the site now</p>\r\n")},
    {"pictures, objects, headers, footers, notes and hidden text are left out",
     "{\\rtf1{\\header Head}{\\footer Foot}A{\\pict\\pngblip 89504e47}B{\\object{\\*\\objdata 0101}"
     "{\\result C}}D{\\footnote Note}E{\\v hidden}F{\\*\\unknown x}G\\par}",
     QStringLiteral("<p>ABDEFG</p>\r\n")},
    {"table cells become paragraphs",
     "{\\rtf1\\trowd\\cellx1000\\cellx2000 \\intbl One\\cell Two\\cell\\row After\\par}",
     QStringLiteral("<p>One</p>\r\n<p>Two</p>\r\n<p>After</p>\r\n")},
    {"line breaks, tabs and escaped braces", "{\\rtf1 a\\line b\\tab c \\{d\\} e\\\\f\\par}",
     QStringLiteral("<p>a<br>b\tc {d} e\\f</p>\r\n")},
    {"heading styles and outline levels",
     "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b heading 1;}{\\s2 Heading 2;}{\\*\\cs10 heading "
     "3;}}"
     "{\\pard\\s1 Title\\par}{\\pard\\s2 Sub\\par}{\\pard\\outlinelevel2 Third\\par}"
     "{\\pard\\s0 Text\\par}}",
     QStringLiteral("<h1>Title</h1>\r\n<h2>Sub</h2>\r\n<h3>Third</h3>\r\n<p>Text</p>\r\n")},
    {"bold, italic, underline, colour, size and alignment",
     "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\fs24 {\\pard\\qc\\b B\\b0 \\i I\\i0 \\ul "
     "U\\ulnone "
     "{\\cf1 R}{\\fs40 S} plain\\par}}",
     QStringLiteral("<p style=\"text-align:center\"><span style=\"font-weight:bold\">B</span>"
                    "<span style=\"font-style:italic\">I</span><span style=\"text-decoration:"
                    "underline\">U</span><span style=\"color:#FF0000\">R</span><span style=\""
                    "font-size:20pt\">S</span> plain</p>\r\n")},
    {"markup characters are escaped", "{\\rtf1 <b> & </b>\\par}",
     QStringLiteral("<p>&lt;b&gt; &amp; &lt;/b&gt;</p>\r\n")},
    {"unbalanced braces and a cut-off end give what could be read", "{\\rtf1 a}}} b {{{ c\\'",
     QStringLiteral("<p>a b  c</p>\r\n")},
};

} // namespace

TEST(RtfReader, ReadsTheCases)
{
    for (const RtfCase &c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body(c.rtf), c.expected);
    }
}

TEST(RtfReader, RefusesTextThatIsNoRtf)
{
    EXPECT_FALSE(studio::rtfToHtml("just text"));
    EXPECT_FALSE(studio::rtfToHtml(""));
    EXPECT_TRUE(studio::rtfToHtml("\xEF\xBB\xBF \r\n{\\rtf1 x}"));
}

TEST(RtfReader, SurvivesDeepNesting)
{
    const QByteArray rtf
        = "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + '}';
    EXPECT_EQ(importtest::htmlWords(*studio::rtfToHtml(rtf)), QStringList {QStringLiteral("deep")});
}
