#include "importtesthelpers.h"

#include <studio/import/docxreader.h>
#include <studio/import/zipreader.h>

#include <gtest/gtest.h>

namespace {

const QByteArray kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

QByteArray document(const QByteArray &body, const QByteArray &prefix = "w")
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"" + kW
        + "\"><w:body>" + body + "</w:body></w:document>";
    if (prefix != "w") {
        xml.replace("w:", prefix + ':');
        xml.replace("xmlns:w=", "xmlns:" + prefix + '=');
    }
    return xml;
}

QString bodyOf(const QList<QPair<QString, QByteArray>> &entries)
{
    auto archive = studio::ZipReader::openData(importtest::makeZip(entries));
    EXPECT_TRUE(archive) << archive.error().toStdString();
    if (!archive)
        return {};
    const auto html = studio::docxToHtml(*archive);
    EXPECT_TRUE(html) << html.error().toStdString();
    if (!html)
        return {};
    const qsizetype from = html->indexOf(QStringLiteral("<body>\r\n")) + 8;
    return html->mid(from, html->indexOf(QStringLiteral("</body>")) - from);
}

QString bodyOf(const QByteArray &body)
{
    return bodyOf({{QStringLiteral("word/document.xml"), document(body)}});
}

struct DocxCase
{
    const char *what;
    QByteArray body;
    QString expected;
};

const DocxCase kCases[] = {
    {"a complex field keeps its result, not its instruction",
     "<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r>"
     "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
     "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r>"
     "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t xml:space=\"preserve\"> of 9</w:t>"
     "</w:r></w:p>",
     QStringLiteral("<p>Page 7 of 9</p>\r\n")},
    {"simple fields and hyperlinks keep their text",
     "<w:p><w:fldSimple w:instr=\"DATE\"><w:r><w:t>Monday</w:t></w:r></w:fldSimple>"
     "<w:hyperlink r:id=\"x\"><w:r><w:t xml:space=\"preserve\"> "
     "link</w:t></w:r></w:hyperlink></w:p>",
     QStringLiteral("<p>Monday link</p>\r\n")},
    {"deleted revisions, hidden text, pictures and notes are left out",
     "<w:p><w:r><w:t>A</w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
     "<w:ins><w:r><w:t>B</w:t></w:r></w:ins><w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r>"
     "<w:r><w:drawing><w:t>picture</w:t></w:drawing><w:t>C</w:t></w:r>"
     "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>",
     QStringLiteral("<p>ABC</p>\r\n")},
    {"tables are flattened to paragraphs",
     "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>One</w:t></w:r></w:p></w:tc><w:tc><w:tbl><w:tr><w:tc><w:p>"
     "<w:r><w:t>Nested</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>",
     QStringLiteral("<p>One</p>\r\n<p>Nested</p>\r\n")},
    {"line breaks, tabs and markup characters",
     "<w:p><w:r><w:t>a &lt;b&gt; &amp;</w:t><w:br/><w:t>c</w:t><w:tab/><w:t>d</w:t></w:r></w:p>",
     QStringLiteral("<p>a &lt;b&gt; &amp;<br>c\td</p>\r\n")},
    {"direct formatting and alignment",
     "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:t xml:space=\"preserve\">plain </w:t></w:r>"
     "<w:r><w:rPr><w:b/><w:i w:val=\"0\"/><w:color w:val=\"00ff00\"/><w:sz w:val=\"31\"/></w:rPr>"
     "<w:t>green</w:t></w:r><w:r><w:t xml:space=\"preserve\"> text here</w:t></w:r></w:p>",
     QStringLiteral("<p style=\"text-align:justify\">plain <span style=\"font-weight:bold; "
                    "font-size:15.5pt; color:#00FF00\">green</span> text here</p>\r\n")},
    {"a heading by its outline level",
     "<w:p><w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr><w:r>"
     "<w:t>Sub</w:t></w:r></w:p>",
     QStringLiteral("<h2>Sub</h2>\r\n")},
};

} // namespace

TEST(DocxReader, ReadsTheCases)
{
    for (const DocxCase &c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bodyOf(c.body), c.expected);
    }
}

TEST(DocxReader, HeadingStylesBecomeHeadingsWithoutTheirLook)
{
    const QByteArray styles = "<?xml version=\"1.0\"?><w:styles xmlns:w=\"" + kW
        + "\"><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Body\"><w:name "
          "w:val=\"Normal\"/><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Baslik1\"><w:name w:val=\"heading 1\"/>"
          "<w:rPr><w:b/><w:color w:val=\"2E74B5\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
          "<w:style w:type=\"paragraph\" w:styleId=\"Mine\"><w:name w:val=\"My heading\"/>"
          "<w:basedOn w:val=\"Baslik1\"/></w:style></w:styles>";
    const QByteArray body = "<w:p><w:pPr><w:pStyle w:val=\"Baslik1\"/></w:pPr><w:r><w:t>One</w:t>"
                            "</w:r></w:p><w:p><w:pPr><w:pStyle w:val=\"Mine\"/></w:pPr><w:r>"
                            "<w:rPr><w:i/></w:rPr><w:t>Two</w:t></w:r></w:p><w:p><w:r><w:t>Body "
                            "text</w:t></w:r></w:p>";
    EXPECT_EQ(bodyOf({{QStringLiteral("word/document.xml"), document(body)},
                      {QStringLiteral("word/styles.xml"), styles}}),
              QStringLiteral("<h1>One</h1>\r\n<h1><span style=\"font-style:italic\">Two</span></h1>"
                             "\r\n<p>Body text</p>\r\n"));
}

TEST(DocxReader, ReadsTheSameWhateverPrefixTheFileBindsToItsNamespace)
{
    const QByteArray body = "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Same</w:t></w:r></w:p>";
    const QString standard = bodyOf(body);
    EXPECT_EQ(standard, QStringLiteral("<p><span style=\"font-weight:bold\">Same</span></p>\r\n"));
    EXPECT_EQ(bodyOf({{QStringLiteral("word/document.xml"), document(body, "wml")}}), standard);
    // The default namespace, with the prefix "w" bound to something else
    const QByteArray defaults = "<document xmlns=\"" + kW
        + "\" xmlns:w=\"urn:other\"><body><p><r><rPr><b/><w:i/></rPr><t>Same</t></r></p></body>"
          "</document>";
    EXPECT_EQ(bodyOf({{QStringLiteral("word/document.xml"), defaults}}), standard);
}

TEST(DocxReader, AnArchiveWithoutADocumentFails)
{
    auto archive = studio::ZipReader::openData(
        importtest::makeZip({{QStringLiteral("other.xml"), QByteArray("<x/>")}}));
    ASSERT_TRUE(archive);
    EXPECT_FALSE(studio::docxToHtml(*archive));
}
