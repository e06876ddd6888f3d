/*
 * Checks writeScript and ScriptWriter by round trips: HTML is read into a document, written back
 * and compared with the source, with a fixed expected text or with a further round trip. Reading
 * and writing share one style, so values that come from the style are left out of the output and
 * mainly departures from it appear. A ScriptWriter keeps work between writes, so its output is
 * also compared with writeScript, which stands for a fresh writer.
 */
#include <script/scriptwriter.h>

#include <script/element.h>
#include <script/scriptreader.h>

#include <common/editorstylesheet.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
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

// A script with a bit of everything the writer handles, in several stories.
const QString &variedScript()
{
    static const QString html = QStringLiteral(
        "<h1 id=\"000000000001\" name=\"1\"><pagenum>[1]</pagenum>{Harbour &amp; budget}</h1>"
        "<p><storyPresenter>ANNA</storyPresenter></p>"
        "<p>The <b>council</b> met <i>on</i> <span style=\"color:#ff0000\">Tuesday</span> "
        "<b><i>both</i></b> <cc>caption <pi>(look)</pi></cc>.</p>"
        "<p>Go to <a href=\"http://x/?a=1&amp;b=&quot;2&quot;\">the \"site\" &amp; more</a> "
        "now<promptercursor/> here</p>"
        "<p class=\"hidden\">hidden paragraph</p>"
        "<p>a<hidden>secret</hidden> b<bookmark/>c<bookmark>z</bookmark></p>"
        "<p dir=\"rtl\">\u0645\u0631\u062d\u0628\u0627 <b>\u0628\u0627\u0644</b></p>"
        "<p type=\"comment\">[camera two]</p>"
        "<h1 id=\"000000000002\" name=\"2\"><pagenum>[2]</pagenum>{Second}</h1>"
        "<p><storyPresenter>BEN</storyPresenter></p>"
        "<p>a  b&nbsp;&nbsp;c<br>d &lt;e&gt;</p>"
        "<div class=\"k\"><p>in div</p><p style=\"text-align:center\">centred</p></div>"
        "<p><img src=\"a.png\" width=\"10\" height=\"20\"></p>"
        "<ul><li>one</li><li>two <u>under</u></li></ul>"
        "<ol><li>first</li></ol>"
        "<table border=\"1\"><tr><th>h</th><td colspan=\"2\">c</td></tr>"
        "<tr><td>a</td><td>b</td><td><cc>c</cc></td></tr></table>"
        "<p style=\"line-height:200%; margin-left:20px\">x <span style=\"font-size:20px; "
        "background-color:#00ff00\">y</span> <sub>s</sub><sup>t</sup> <s>strike</s></p>"
        "<p>text<x/> and <storyItem>item <b>bold</b></storyItem></p>"
        "<h1 id=\"000000000003\" name=\"3\"><pagenum>[3]</pagenum>{Third}</h1>"
        "<p>The <b>council</b> met <cc>caption</cc>.</p>"
        "<p>The <b>council</b> met <cc>caption</cc>.</p>"
        "<hr>");
    return html;
}

QString readFile(const QString &path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so a caller
    // has to check for emptiness before comparing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString roundTrip(const QString &html, const ScriptStyle &style)
{
    // The same style must serve both steps: on reading it adds sizes and margins to the formats,
    // and on writing it tells which of them need no mention.
    const auto doc = readScript(html, style);
    return writeScript(doc.get(), style);
}

} // namespace

TEST(ScriptWriter, WritesTheVocabularyBackAsItCame)
{
    // These inputs are already in the form the writer produces, so each must come back character
    // for character. They include an empty id, an empty paragraph, quotes inside an attribute, and
    // a presenter element standing outside a paragraph.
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
    // Formatting held in Qt's own formats does not remember the tag it came from, so b returns as
    // a span with font-weight 700 and font as a span with a colour. Source indentation and doubled
    // blanks collapse, while non-breaking spaces stay.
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
        {"<div>\n  <p>\n    indented\n  </p>\n</div>", "<div><p>indented</p></div>"},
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

TEST(ScriptWriter, WritesAVariedScriptAsBefore)
{
    const QString expected = readFile(QStringLiteral(TEST_DATA_DIR "writer_varied.html"));
    // An unreadable data file would come back empty; stopping here reports that instead of a long
    // text difference.
    ASSERT_FALSE(expected.isEmpty());
    const ScriptStyle style = prompterStyle();
    const auto doc = readScript(variedScript(), style);
    const ScriptWriter writer(style);
    EXPECT_EQ(writer.write(doc.get()), expected);
    EXPECT_EQ(writer.write(doc.get()), expected) << "the second write, from the writer's caches";
}

// A writer keeps its work per format between writes: edits and other documents must not see it.
TEST(ScriptWriter, WritesEditedAndOtherDocumentsLikeANewWriter)
{
    const ScriptStyle style = prompterStyle();
    const ScriptWriter writer(style);
    const auto doc = readScript(variedScript(), style);
    const auto other = readScript(QStringLiteral("<p dir=\"rtl\">x <b>y</b></p><ul><li>z</li></ul>"
                                                 "<p type=\"comment\">c</p>"),
                                  style);
    // Writing the varied script first fills what the writer keeps, so format data wrongly carried
    // over would show in the next document.
    writer.write(doc.get());
    EXPECT_EQ(writer.write(other.get()), writeScript(other.get(), style));

    QTextCursor cursor(doc.get());
    // Block 0 is the heading, 1 the presenter and 2 the sentence starting "The council". Skipping
    // the four characters of "The " and selecting seven puts the selection on "council", which is
    // already bold and now becomes italic too.
    cursor.setPosition(doc->findBlockByNumber(2).position() + 4);
    cursor.setPosition(cursor.position() + 7, QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.mergeCharFormat(italic);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLayoutDirection(Qt::RightToLeft);
    // A block format applies to the whole paragraph that the selection touches, not just to the
    // selected word.
    cursor.mergeBlockFormat(right);
    // The insertion comes last because it shifts the positions of all later blocks; its ampersand
    // needs escaping on output.
    cursor.setPosition(doc->findBlockByNumber(1).position());
    cursor.insertText(QStringLiteral("new & "));
    const QString edited = writer.write(doc.get());
    // The edited text must differ from the stored one, which rules out output repeated from before
    // the edits.
    EXPECT_NE(edited, readFile(QStringLiteral(TEST_DATA_DIR "writer_varied.html")));
    EXPECT_EQ(edited, writeScript(doc.get(), style));
    EXPECT_EQ(writer.write(other.get()), writeScript(other.get(), style));
}

TEST(ScriptWriter, ATableInsideACellGainsNoEmptyBlockPerRoundTrip)
{
    const ScriptStyle style = prompterStyle();
    // Three shapes of nesting: text before the inner table, an empty table first in the cell with
    // a block after it, and two tables in a row followed by a paragraph.
    const QString inCell[] = {
        QStringLiteral("a<table><tr><td>b</td></tr></table>"),
        QStringLiteral("<table><tr><td></td></tr></table><div>b</div>"),
        QStringLiteral("<table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>"
                       "<p>c</p>"),
    };
    for (const QString &cell : inCell) {
        SCOPED_TRACE(cell.toStdString());
        // The first trip may settle on a different form than the source, so its output is the
        // baseline. An empty block gained on each trip would make the second output longer than
        // the first.
        const QString once = roundTrip(QStringLiteral("<table><tr><td>") + cell
                                           + QStringLiteral("</td></tr></table><p>c</p>"),
                                       style);
        const QString twice = roundTrip(once, style);
        EXPECT_EQ(twice, once);
        EXPECT_EQ(readScript(twice, style)->toPlainText(), readScript(once, style)->toPlainText());
    }
}

// A heading's band widens its margins by its padding when read; written back, the margins go out
// without it, so that they do not grow by the padding on every round trip.
TEST(ScriptWriter, ABandedHeadingsMarginsHoldOverRoundTrips)
{
    const ScriptStyle style = prompterStyle();
    // The comparison starts after two trips, so that one-time changes to this odd heading are
    // over; growth on every trip would still show between the second and the third.
    const QString twice
        = roundTrip(roundTrip(QStringLiteral("<h1><p>a</p>b</h1><p>c</p>"), style), style);
    const QString thrice = roundTrip(twice, style);
    EXPECT_EQ(thrice, twice);
    const auto first = readScript(twice, style);
    const auto second = readScript(thrice, style);
    for (QTextBlock a = first->begin(), b = second->begin(); a.isValid() && b.isValid();
         a = a.next(), b = b.next()) {
        SCOPED_TRACE(a.text().toStdString());
        EXPECT_EQ(b.blockFormat().topMargin(), a.blockFormat().topMargin());
        EXPECT_EQ(b.blockFormat().bottomMargin(), a.blockFormat().bottomMargin());
    }
}

// A heading that holds a list or a paragraph is written as one element around them: read back,
// it is the one heading it was (one story, its id once), with every block as it was read.
TEST(ScriptWriter, AHeadingHoldingOtherBlocksStaysOneElement)
{
    const ScriptStyle style = prompterStyle();
    // Two cases carry an id, and in both the heading spans four blocks: "Story", "one", "two" and
    // "end" in the first of them, a to d in the other.
    const QString cases[] = {
        QStringLiteral("<h3>a<ul><li>b</li></ul></h3><p>c</p>"),
        QStringLiteral("<h1 id=\"abcdefghijkl\">Story<ul><li>one</li><li>two</li></ul>end</h1>"
                       "<p>x</p>"),
        QStringLiteral("<h1 id=\"abcdefghijkl\">a<p>b</p>c<p>d</p></h1><p>x</p>"),
        QStringLiteral("<div><h2>a<ol><li>b</li></ol></h2></div><h2>c</h2>"),
    };
    for (const QString &html : cases) {
        SCOPED_TRACE(html.toStdString());
        const auto read = readScript(html, style);
        const QString once = writeScript(read.get(), style);
        EXPECT_EQ(roundTrip(once, style), once);
        // The count is compared with the source, so it must be 1 where the heading has an id and 0
        // in the other cases. A heading split into one element per block would repeat the id.
        EXPECT_EQ(once.count(QStringLiteral("id=\"abcdefghijkl\"")),
                  html.count(QStringLiteral("id=\"abcdefghijkl\"")))
            << once.toStdString();
        const auto back = readScript(once, style);
        // This must hold before the loop, which tests only the first document's block for validity
        // and would otherwise walk past the end of the second.
        ASSERT_EQ(back->blockCount(), read->blockCount()) << once.toStdString();
        for (QTextBlock a = read->begin(), b = back->begin(); a.isValid();
             a = a.next(), b = b.next()) {
            SCOPED_TRACE(a.text().toStdString());
            EXPECT_EQ(b.text(), a.text());
            EXPECT_EQ(b.blockFormat().topMargin(), a.blockFormat().topMargin());
            EXPECT_EQ(b.blockFormat().bottomMargin(), a.blockFormat().bottomMargin());
            // Only membership in some list is compared, not which list, since the two documents
            // have separate list objects.
            EXPECT_EQ(b.textList() != nullptr, a.textList() != nullptr);
            // Comparing the chain of element tags shows that each block lies within the same
            // elements as before, such as a paragraph still inside its heading.
            QStringList inA, inB;
            for (const Element &e : blockElements(a.blockFormat()))
                inA.append(e.tag);
            for (const Element &e : blockElements(b.blockFormat()))
                inB.append(e.tag);
            EXPECT_EQ(inB, inA);
        }
    }
}

// Qt's importer cuts text after a block inside a heading at a line break in inline markup, and a
// text starting with a line break after an element's end reads as an empty block and the text:
// what the writer makes of such blocks reads back as itself, with every character.
TEST(ScriptWriter, LineBreaksAfterBlocksInsideAHeadingSettleAfterOneRoundTrip)
{
    const ScriptStyle style = prompterStyle();
    // Each case has a line break in inline markup that follows a block inside a heading: in a
    // span, in an element Qt does not know, and in an italic.
    const QString cases[] = {
        QStringLiteral("<h1>a<p>t</p><span>b<br>c</span></h1><p>d</p>"),
        QStringLiteral("<h1>a<p>t</p><lpa x=\"1\">b<br>c</lpa></h1>"),
        QStringLiteral("<h2>a<ul><li>b</li></ul><i>c<br>d</i>e</h2>"),
    };
    for (const QString &html : cases) {
        SCOPED_TRACE(html.toStdString());
        const QString once = roundTrip(html, style);
        const QString twice = roundTrip(once, style);
        // Two writes are allowed for settling: the first may still change how the blocks are
        // divided, but the third must repeat the second exactly.
        EXPECT_EQ(roundTrip(twice, style), twice);
        EXPECT_EQ(readScript(twice, style)->toPlainText().remove(QChar::LineSeparator),
                  readScript(html, style)->toPlainText().remove(QChar::LineSeparator));
    }
}
