#include "importtesthelpers.h"

#include <studio/import/TProYardimci_Aktar.h>

#include <support/tempdir.h>

#include <gtest/gtest.h>

namespace {

struct CleanCase
{
    const char *what;
    QString html;
    QString expected;
};

QString blanks(int n)
{
    return QString(n, u' ');
}

QString crlf(int n)
{
    return QStringLiteral("\r\n").repeated(n);
}

const CleanCase kCleanCases[] = {
    {"class attributes go and no-break spaces shrink to one blank",
     QStringLiteral("<p class=\"x\">A&nbsp;&nbsp;B</p>"), QStringLiteral("<p>A B</p>")},
    {"a div becomes an element named none", QStringLiteral("<div class=\"a\"><b>X</b></div>"),
     QStringLiteral("<none><b>X</b></none>")},
    {"block starts are case-sensitive", QStringLiteral("<SCRIPT>x</SCRIPT>"),
     QStringLiteral("<SCRIPT>x</SCRIPT>")},
    {"closing font tags go in any case", QStringLiteral("a</FONT>b"), QStringLiteral("ab")},
    {"eleven blanks end as one", u'a' + blanks(11) + u'b', QStringLiteral("a b")},
    {"seventeen blanks end as two", u'a' + blanks(17) + u'b', QStringLiteral("a  b")},
    {"six line ends end as three", u'a' + crlf(6) + u'b', u'a' + crlf(3) + u'b'},
    {"five line ends end as two", u'a' + crlf(5) + u'b', u'a' + crlf(2) + u'b'},
    {"four line ends end as two", u'a' + crlf(4) + u'b', u'a' + crlf(2) + u'b'},
    {"scripts, styles, links, images and frames go",
     QStringLiteral("<script>a()</script><script src=\"x\">b()</script><style type=\"t\">p{}"
                    "</style><link rel=\"stylesheet\" href=\"s.css\"><p>T<img src=\"i.png\">"
                    "<iframe src=\"f\"></iframe><picture><source></picture></p>"),
     QStringLiteral("<p>T</p>")},
    {"the tags of links and fonts go, their text stays",
     QStringLiteral("<a href=\"u\">link</a> <font face=\"Arial\">font</font>"),
     QStringLiteral("link font")},
    {"an attributed div first becomes a plain div, then none",
     QStringLiteral("<div id=\"d\">t</div>"), QStringLiteral("<none>t</none>")},
    {"input fields, vector graphics and text areas",
     QStringLiteral("<input type=\"text\"></input><svg width=\"1\"></svg><textarea rows=\"2\">t"
                    "</textarea>"),
     QStringLiteral("<none>t</none>")},
    {"tabs become blanks", QStringLiteral("a\tb"), QStringLiteral("a b")},
    {"blanks around line ends go", QStringLiteral("a \r\n b"), QStringLiteral("a\r\nb")},
    {"a block start without an end stays with the rest", QStringLiteral("x<iframe src=\"a\">y"),
     QStringLiteral("x<iframe src=\"a\">y")},
    {"a meta element with a closing slash goes",
     QStringLiteral("<head><meta http-equiv=\"Content-Type\" content=\"text/html\" /></head>T"),
     QStringLiteral("<head></head>T")},
    // Regression: cutting a meta element to the next "/>" took the text after it as well.
    {"an HTML5 meta element ends at its own closing bracket",
     QStringLiteral("<meta charset=utf-8><p>Words</p><br/>more"),
     QStringLiteral("<p>Words</p><br/>more")},
    {"a closing bracket inside a quoted meta value does not end it",
     QStringLiteral("<meta content=\"a>b\">T"), QStringLiteral("T")},
    {"a meta element without its end stays", QStringLiteral("T<meta charset=utf-8"),
     QStringLiteral("T<meta charset=utf-8")},
};

} // namespace

TEST(EditorHtmlDuzelt, CleansTheSamples)
{
    for (const CleanCase &c : kCleanCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TProYardimci::EditorHtmlDuzelt(c.html), c.expected);
    }
}

TEST(DosyaUzantiKontrol, AcceptsTheEightTypesInAnyCase)
{
    for (const char *accepted :
         {".quillon", ".txt", ".htm", ".html", ".docx", ".pptx", ".rtf", ".pdf", ".HTML", ".PDF"}) {
        SCOPED_TRACE(accepted);
        EXPECT_TRUE(TProYardimci::DosyaUzantiKontrol(QString::fromLatin1(accepted)));
    }
    for (const char *refused : {"PDF", ".doc", ".ppt", ".exe", "", ".pdf "}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(TProYardimci::DosyaUzantiKontrol(QString::fromLatin1(refused)));
    }
}

TEST(EditorHtmlDuzelt, CleansHtmlSavedByLibreOfficeAndChromiumKeepingItsWords)
{
    for (const char *file : {"libreoffice.html", "libreoffice-page.html", "chromium.html"}) {
        SCOPED_TRACE(file);
        const QString html = QString::fromUtf8(
            testsupport::TempDir::read(importtest::dataFile(QString::fromLatin1(file))));
        ASSERT_FALSE(html.isEmpty());
        const QString cleaned = TProYardimci::EditorHtmlDuzelt(html);
        for (const char *gone :
             {"<script", "<style", "<meta", "<link ", "<img ", "<a ", "</a>", "<font", "<svg",
              "<input", "<iframe", "<div", " class=\"", "&nbsp;", "\t"}) {
            EXPECT_FALSE(cleaned.contains(QString::fromLatin1(gone), Qt::CaseInsensitive))
                << gone << " in\n"
                << cleaned.toStdString();
        }
        const QStringList words = importtest::htmlWords(html);
        EXPECT_GT(words.size(), 10);
        EXPECT_EQ(importtest::htmlWords(cleaned), words);
    }
}
