/*
 * Checks the way from presentation XML to HTML: ParsePptxSlide fills a TPptxBelge from one slide's
 * XML, LoadPptx fills one from an archive, and the Pptx...ToHtml functions turn a run, paragraph,
 * shape, slide or the whole document into HTML. Small helpers wrap runs and shapes in a minimal
 * slide, so most rules are tested on strings without an archive. A slide is stored in Slaytlar at
 * the index of its number, with empty slides filling the gaps, while SlaytSirasi holds the order
 * from the presentation's own list. Parsing adds to the document it is given, so a test starts
 * with a fresh one unless it wants slides to meet.
 */
#include "importtesthelpers.h"

#include <studio/import/TPptxBelge.h>
#include <studio/import/zipreader.h>

#include <gtest/gtest.h>

using importtest::dataFile;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The root declares the three prefixes that the shapes and runs in the tests use; without the
// declarations the fragments would not be well-formed for a reader that knows namespaces.
QString slideXml(const QString &shapes)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
               "<p:cSld><p:spTree>")
        + shapes + QStringLiteral("</p:spTree></p:cSld></p:sld>");
}

// The position values are awkward on purpose: y has blanks around its number and cy is no number,
// which the first test expects to be read as 20 and 0. An empty placeholder gives a shape without
// a type.
QString shape(const QString &placeholder, const QString &paragraphs)
{
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"x\"/><p:cNvSpPr/><p:nvPr>")
        + placeholder
        + QStringLiteral("</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"10\" "
                         "y=\" 20 \"/><a:ext cx=\"30\" cy=\"q\"/></a:xfrm></p:spPr>"
                         "<p:txBody><a:bodyPr/>")
        + paragraphs + QStringLiteral("</p:txBody></p:sp>");
}

// Each value() call returns a default element when the index is out of range, so a run the parser
// dropped shows up as wrong HTML in the caller and not as a crash.
TPptxBelge::TMetinParca onlyRun(const QString &runXml)
{
    TPptxBelge belge;
    ParsePptxSlide(
        belge, 1, slideXml(shape({}, QStringLiteral("<a:p>") + runXml + QStringLiteral("</a:p>"))));
    return belge.Slaytlar.value(1).SlaytBolumler.value(0).Paragraflar.value(0).MetinParcalar.value(
        0);
}

} // namespace

TEST(Pptx, ASlideWithTitleAndBodyGivesTheDocumentedHtml)
{
    TPptxBelge belge;
    ParsePptxSlide(
        belge, 1,
        slideXml(
            shape(QStringLiteral("<p:ph type=\"ctrTitle\"/>"),
                  QStringLiteral("<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>Intro</a:t></a:r></a:p>"))
            + shape(QStringLiteral("<p:ph type=\"body\" idx=\"1\"/>"),
                    QStringLiteral("<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>Text</a:t></a:r>"
                                   "</a:p>"))));
    // Slide 1 stands at index 1, so an empty slide 0 comes before it and the size is 2.
    ASSERT_EQ(belge.Slaytlar.size(), 2);
    const TPptxBelge::TSlaytBolum &title = belge.Slaytlar[1].SlaytBolumler[0];
    EXPECT_EQ(belge.Slaytlar[1].Sayfa, 1);
    EXPECT_EQ(title.PrBaslikTuru, QStringLiteral("ctrTitle"));
    EXPECT_EQ(title.PrOffX, 10);
    EXPECT_EQ(title.PrOffY, 20);
    EXPECT_EQ(title.PrExtX, 30);
    EXPECT_EQ(title.PrExtY, 0);
    // The ctrTitle shape becomes a heading and the body shape a paragraph. Both end their
    // paragraph with a break and CR LF, and both are followed by an empty paragraph tag.
    EXPECT_EQ(PptxSlideToHtml(belge.Slaytlar[1]),
              QStringLiteral("<h1><span lang=\"en-US\">Intro</span><br>") + kCrLf
                  + QStringLiteral("</h1>") + kCrLf + kCrLf + QStringLiteral("<p/>")
                  + QStringLiteral("<p><span lang=\"en-US\">Text</span><br>") + kCrLf
                  + QStringLiteral("</p>") + kCrLf + kCrLf + QStringLiteral("<p/>"));
    // In the whole document a slide's HTML stands unchanged, followed by one more separator of its
    // own.
    EXPECT_TRUE(PptxToHtml(belge).contains(PptxSlideToHtml(belge.Slaytlar[1]) + kCrLf
                                           + QStringLiteral("<p/>") + kCrLf));
    EXPECT_TRUE(PptxToHtml(belge).startsWith(QStringLiteral(
        "<html>\r\n<head>\r\n  <meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=utf-8\" />\r\n</head>\r\n<body>\r\n\r\n")));
}

TEST(Pptx, RunsTakeOnlyTheirOwnExplicitValues)
{
    // The rules behind the expected strings: only b="1" is bold and only u="sng" underlines; sz
    // counts hundredths and loses its fraction, so 1850 gives 18px and 2400 gives 24px; a level of
    // 2 gives a 10px margin. With none of these set, the span carries no style attribute at all.
    struct Case
    {
        const char *what;
        QString run;
        QString html;
    } cases[] = {
        {"b=\"true\" is not bold; sz 1850 is 18 px",
         QStringLiteral("<a:r><a:rPr b=\"true\" sz=\"1850\"/><a:t>x</a:t></a:r>"),
         QStringLiteral("<span style=\" font-size:18px;\">x</span>")},
        {"every property in its order",
         QStringLiteral(
             "<a:r><a:rPr lang=\"tr-TR\" b=\"1\" i=\"1\" u=\"sng\" lvl=\"2\" sz=\"2400\">"
             "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:latin typeface="
             "\"Arial\"/></a:rPr><a:t>y</a:t></a:r>"),
         QStringLiteral("<span lang=\"tr-TR\" style=\" font-family:Arial; font-size:24px; "
                        "font-weight:bold; font-style:italic; text-decoration: underline; "
                        "margin-left:10px; color:#FF0000;\">y</span>")},
        {"a double underline is not underlined",
         QStringLiteral("<a:r><a:rPr u=\"dbl\"/><a:t>z</a:t></a:r>"),
         QStringLiteral("<span>z</span>")},
        // Regression: colours were written without "#", so none reached the page.
        {"a colour that is not six hexadecimal digits is left out",
         QStringLiteral("<a:r><a:rPr><a:solidFill><a:srgbClr val=\"red\"/></a:solidFill></a:rPr>"
                        "<a:t>w</a:t></a:r>"),
         QStringLiteral("<span>w</span>")},
        // Regression: slide text was inserted as markup.
        {"markup characters in the text and the attributes are escaped",
         QStringLiteral("<a:r><a:rPr lang=\"&quot;&gt;\"><a:latin typeface=\"A&quot;B\"/></a:rPr>"
                        "<a:t>a &lt;b&gt; &amp; c</a:t></a:r>"),
         QStringLiteral("<span lang=\"&quot;&gt;\" style=\" font-family:A&quot;B;\">a &lt;b&gt; "
                        "&amp; c</span>")},
        {"white space of a run is kept", QStringLiteral("<a:r><a:t> </a:t></a:r>"),
         QStringLiteral("<span> </span>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Converts the bare run, so the break that a paragraph adds at its end is not in the
        // expected strings.
        EXPECT_EQ(PptxRunToHtml(onlyRun(c.run)), c.html);
    }
}

TEST(Pptx, BulletsBreaksAndEmptyShapes)
{
    TPptxBelge belge;
    // Parsed as number 0, the lowest index, so here no empty slide comes first.
    ParsePptxSlide(
        belge, 0,
        slideXml(shape({},
                       QStringLiteral("<a:p><a:pPr indent=\"-5\"><a:buFont typeface=\"Arial\"/>"
                                      "<a:buChar char=\"\u2022\"/></a:pPr><a:r><a:t>one</a:t>"
                                      "</a:r><a:br/><a:fld type=\"slidenum\"><a:t>3</a:t></a:fld>"
                                      "<a:r><a:t>two</a:t></a:r></a:p>"))
                 + shape({}, QStringLiteral("<a:p><a:r><a:t></a:t></a:r></a:p>"))));
    const TPptxBelge::TParagraf &paragraph = belge.Slaytlar[0].SlaytBolumler[0].Paragraflar[0];
    EXPECT_EQ(paragraph.PrIndent, QStringLiteral("-5"));
    // Run, break and run: the slide number field between them is left out, and its "3" appears
    // nowhere in the HTML below.
    ASSERT_EQ(paragraph.MetinParcalar.size(), 3);
    EXPECT_TRUE(paragraph.MetinParcalar[1].YaziBR);
    // A break is a part of its own that holds CR LF as text, yet it is written as a plain <br>
    // without that line ending.
    EXPECT_EQ(paragraph.MetinParcalar[1].Yazi, kCrLf);
    // The bullet is set in its buFont and followed by three hard spaces; the <br> with CR LF at
    // the end belongs to the paragraph, not to the a:br.
    EXPECT_EQ(PptxParagraphToHtml(paragraph),
              QStringLiteral("<span style=\"font-family:Arial\">\u2022</span>&nbsp;&nbsp;&nbsp;"
                             "<span>one</span><br><span>two</span><br>")
                  + kCrLf);
    // A shape whose only run is empty gives nothing, not even an empty paragraph around it.
    EXPECT_EQ(PptxShapeToHtml(belge.Slaytlar[0].SlaytBolumler[1]), QString());
}

TEST(Pptx, SlidesComeInNumberOrderWhateverTheArchiveOrder)
{
    TPptxBelge belge;
    ASSERT_TRUE(LoadPptx(belge, dataFile(QStringLiteral("order.pptx"))));
    // The highest number is 10, so there are indexes 0 to 10. Sorted as text, slide 10 would come
    // before slide 2; the expected words put "Ten" last.
    ASSERT_EQ(belge.Slaytlar.size(), 11);
    EXPECT_EQ(belge.Slaytlar[10].Sayfa, 10);
    // slideA.xml is slide 0; the .rels entry is not read; numbers in between stay empty
    EXPECT_EQ(importtest::htmlWords(PptxToHtml(belge)),
              (QStringList {QStringLiteral("Letter"), QStringLiteral("One"), QStringLiteral("Two"),
                            QStringLiteral("Ten")}));
    EXPECT_TRUE(belge.Slaytlar[5].SlaytBolumler.isEmpty());
}

TEST(Pptx, OtherNamespacePrefixesReadTheSame)
{
    TPptxBelge standard;
    TPptxBelge renamed;
    ASSERT_TRUE(LoadPptx(standard, dataFile(QStringLiteral("pandoc.pptx"))));
    ASSERT_TRUE(LoadPptx(renamed, dataFile(QStringLiteral("prefixes.pptx"))));
    // Makes sure there is real text to compare, since two empty documents would be equal as well.
    EXPECT_GT(importtest::htmlWords(PptxToHtml(standard)).size(), 10);
    EXPECT_EQ(PptxToHtml(renamed), PptxToHtml(standard));
}

TEST(Pptx, ALaterSlideWithTheSameNumberReplacesTheEarlierAndBadXmlIsSkipped)
{
    TPptxBelge belge;
    const QString first
        = slideXml(shape({}, QStringLiteral("<a:p><a:r><a:t>first</a:t></a:r></a:p>")));
    const QString second
        = slideXml(shape({}, QStringLiteral("<a:p><a:r><a:t>second</a:t></a:r></a:p>")));
    ParsePptxSlide(belge, 3, first);
    ParsePptxSlide(belge, 3, second);
    ParsePptxSlide(belge, 7, QStringLiteral("<p:sld><unclosed"));
    // Indexes 0 to 3: the later slide 3 took the place of the earlier one, and the broken slide 7
    // did not lengthen the list.
    ASSERT_EQ(belge.Slaytlar.size(), 4);
    EXPECT_EQ(importtest::htmlWords(PptxToHtml(belge)), QStringList {QStringLiteral("second")});
}

TEST(Pptx, MissingFilesArchivesThatAreNoZipAndZipBombsAreRefused)
{
    for (const char *file : {"missing.pptx", "sample.md", "bomb.pptx", "liar.pptx"}) {
        SCOPED_TRACE(file);
        // A new document for each file, so nothing left from one can affect the next.
        TPptxBelge belge;
        EXPECT_FALSE(LoadPptx(belge, dataFile(QString::fromLatin1(file))));
    }
}

TEST(Pptx, SlidesFollowThePresentationsListElseTheirNumbers)
{
    const auto titled = [](const char *title) {
        return slideXml(shape(QStringLiteral("<p:ph type=\"title\"/>"),
                              QStringLiteral("<a:p><a:r><a:t>%1</a:t></a:r></a:p>")
                                  .arg(QLatin1String(title))))
            .toUtf8();
    };
    const auto presentation = [](const QByteArray &ids) {
        return "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/"
               "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships\"><p:sldIdLst>"
            + ids + "</p:sldIdLst></p:presentation>";
    };
    // Three spellings of a target must lead to the same kind of entry name: relative to ppt/,
    // absolute from the archive's root, and with dot segments to resolve. rId9 names a slide that
    // the archive does not hold, and rId7, used below, is not defined at all.
    const QByteArray relations
        = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Target=\"slides/slide1.xml\"/>"
          "<Relationship Id=\"rId2\" Target=\"/ppt/slides/slide2.xml\"/>"
          "<Relationship Id=\"rId3\" Target=\"./slides/../slides/slide3.xml\"/>"
          "<Relationship Id=\"rId9\" Target=\"slides/slide9.xml\"/></Relationships>";
    struct Case
    {
        const char *what;
        QByteArray ids; // empty: no presentation part
        QString words;
    };
    // A list that can be used goes first and the slides it omits follow by number: rId2 alone
    // gives Two, One, Three. A single bad or repeated entry makes the whole list void: rId3
    // followed by rId7 gives One Two Three, not Three first.
    const Case cases[] = {
        {"the list's order",
         "<p:sldId r:id=\"rId3\"/><p:sldId r:id=\"rId1\"/><p:sldId r:id=\"rId2\"/>",
         "Three One Two"},
        {"slides the list leaves out come after it", "<p:sldId r:id=\"rId2\"/>", "Two One Three"},
        {"no presentation part: number order", {}, "One Two Three"},
        {"an id without relationship: number order",
         "<p:sldId r:id=\"rId3\"/><p:sldId r:id=\"rId7\"/>", "One Two Three"},
        {"a relationship to a slide not in the file: number order",
         "<p:sldId r:id=\"rId3\"/><p:sldId r:id=\"rId9\"/>", "One Two Three"},
        {"one slide twice: number order", "<p:sldId r:id=\"rId3\"/><p:sldId r:id=\"rId3\"/>",
         "One Two Three"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The slides are stored as 2, 1, 3, so the expected number order cannot come from the
        // order of the archive.
        QList<QPair<QString, QByteArray>> entries
            = {{QStringLiteral("ppt/slides/slide2.xml"), titled("Two")},
               {QStringLiteral("ppt/slides/slide1.xml"), titled("One")},
               {QStringLiteral("ppt/slides/slide3.xml"), titled("Three")},
               {QStringLiteral("ppt/_rels/presentation.xml.rels"), relations}};
        // Without ids the presentation part is missing altogether, while its relationships are
        // still in the archive.
        if (!c.ids.isEmpty())
            entries.append({QStringLiteral("ppt/presentation.xml"), presentation(c.ids)});
        auto archive = studio::ZipReader::openData(importtest::makeZip(entries));
        // Stops before the archive is dereferenced below, should the zip made in memory not open.
        ASSERT_TRUE(archive);
        TPptxBelge belge;
        ASSERT_TRUE(LoadPptx(belge, *archive));
        EXPECT_EQ(importtest::htmlWords(PptxToHtml(belge)).join(u' '), c.words);
    }
}

TEST(Pptx, ABrokenSlideListFallsBackToNumberOrder)
{
    TPptxBelge moved;
    TPptxBelge broken;
    ASSERT_TRUE(LoadPptx(moved, dataFile(QStringLiteral("moved.pptx"))));
    ASSERT_TRUE(LoadPptx(broken, dataFile(QStringLiteral("broken.pptx"))));
    // The order is kept as slide numbers, so slide 3 is shown first although it stays at index 3
    // of Slaytlar.
    EXPECT_EQ(moved.SlaytSirasi, (QList<int> {3, 1, 4, 2}));
    // An unusable list is no reason to refuse the file: loading succeeded above, and the empty
    // order stands for number order.
    EXPECT_TRUE(broken.SlaytSirasi.isEmpty());
    TPptxBelge numbered;
    ASSERT_TRUE(LoadPptx(numbered, dataFile(QStringLiteral("pandoc.pptx"))));
    // The same HTML as the file whose slides are in number order, so the broken list changes
    // neither the order nor the content.
    EXPECT_EQ(PptxToHtml(broken), PptxToHtml(numbered));
}
