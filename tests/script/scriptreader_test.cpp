/*
 * Exercises readScript: HTML goes in with a ScriptStyle and sometimes ReadOptions, and the tests
 * inspect the QTextDocument that comes back. Elements that Qt does not know are found again
 * through blockElements, inlineElements and ownElement, while styling is read from the ordinary Qt
 * formats. Every read uses the same 40 px style, so the expected sizes and margins follow from
 * that number. The later tests feed in odd line ends, damaged tags and very deep nesting, and
 * check that the words survive.
 */
#include <script/scriptreader.h>

#include <script/element.h>

#include <common/editorstylesheet.h>

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace script;

namespace {

ScriptStyle prompterStyle()
{
    // The 40 px text size is the base for figures tested below: a heading at 100 % is 40 px and a
    // margin of 0.5em is 20. Another size here changes those expectations.
    EditorStyleArgs a;
    a.FontSize = 40;
    a.CcColoured = true;
    return ScriptStyle::fromCss(EditorStyleSheetText(a));
}

// "text[tag,tag]" for every fragment of the document, blocks joined by " | ".
QString describe(const QTextDocument &doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QStringList tags;
        for (const Element &e : blockElements(b.blockFormat()))
            tags.append(e.tag);
        // Tags are joined outermost first, so a paragraph in a div gives "div/p:". A block with no
        // recorded element gives a bare colon, as ":b" does for text after a heading that cut its
        // paragraph short.
        QString s = tags.join(u'/') + u':';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QStringList inner;
            for (const Element &e : inlineElements(f))
                inner.append(e.tag);
            QString text = it.fragment().text();
            // An object fragment holds only a placeholder character, so a readable name takes its
            // place. Empty elements keep their encoded element in a format property, which yields
            // the tag; the after-content object prints as a fixed marker, with its bookmark in the
            // brackets.
            if (f.objectType() == EmptyElementObject)
                text = u'<' + Element::decode(f.stringProperty(EmptyElement)).tag + u'>';
            else if (f.objectType() == AfterContentObject)
                text = QStringLiteral("<after>");
            s += text + (inner.isEmpty() ? QString() : u'[' + inner.join(u',') + u']');
        }
        blocks.append(s);
    }
    return blocks.join(QStringLiteral(" | "));
}

} // namespace

TEST(ScriptReader, KeepsTheVocabularyOnBlocksAndCharacters)
{
    struct Case
    {
        const char *what;
        QString html;
        QString expected;
    };
    const Case cases[] = {
        {"a heading keeps its element and its page number",
         "<h1 id=\"abcdefghijkl\" name=\"12\"><pagenum>[12]</pagenum>Title</h1>",
         "h1:[12][pagenum]Title"},
        {"the cursor marker is an empty object and swallows nothing",
         "<p>one<promptercursor/> two <cc>three</cc></p>", "p:one<promptercursor> two three[cc]"},
        {"a cursor marker written as an open tag stays empty",
         "<p>one<promptercursor>two</promptercursor> three</p>", "p:one<promptercursor>two three"},
        {"unknown elements nest", "<p><storyPresenter>A<cc>B</cc></storyPresenter></p>",
         "p:A[storyPresenter]B[storyPresenter,cc]"},
        {"a bookmark gets its flag after its content", "<p>x<bookmark>y</bookmark>z</p>",
         "p:xy[bookmark]<after>[bookmark]z"},
        {"an empty bookmark is its flag", "<p>x<bookmark/>z</p>", "p:x<after>[bookmark]z"},
        {"an empty paragraph keeps its block", "<p>a</p><p></p><p>b</p>", "p:a | p: | p:b"},
        {"a container is recorded around its paragraphs", "<div class=\"x\"><p>a</p><p>b</p></div>",
         "div/p:a | div/p:b"},
        {"a heading inside a paragraph ends the paragraph", "<p>a<h1>T</h1>b</p>",
         "p:a | h1:T | :b"},
        {"a private-use character in the text survives", QStringLiteral("<p>a\uE001\uF8F0b</p>"),
         QStringLiteral("p:a\uE001\uF8F0b")},
        {"text that only looks like a tag is text", "<p>a < b &amp;&lt;x&gt; c</p>",
         "p:a < b &<x> c"},
    };
    const ScriptStyle style = prompterStyle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = readScript(c.html, style);
        EXPECT_EQ(describe(*doc), c.expected);
    }
}

TEST(ScriptReader, KeepsAttributesOfTheVocabulary)
{
    const auto doc
        = readScript(QStringLiteral("<h1 id=\"abcdefghijkl\" name=\"A &amp; B\">T</h1>"
                                    "<p type=\"comment\">[c]</p><p class=\"hidden\">h</p>"),
                     prompterStyle());
    const std::optional<Element> h1 = ownElement(doc->begin());
    // Stops here if the heading lost its element, because the next lines dereference the optional.
    ASSERT_TRUE(h1);
    EXPECT_EQ(h1->attribute(u"id"), QStringLiteral("abcdefghijkl"));
    // The entity is decoded on reading, so the attribute holds a plain ampersand that has to be
    // escaped again on writing.
    EXPECT_EQ(h1->attribute(u"name"), QStringLiteral("A & B"));
    EXPECT_EQ(ownElement(doc->begin().next())->attribute(u"type"), QStringLiteral("comment"));
    EXPECT_TRUE(ownElement(doc->lastBlock())->hasClass(u"hidden"));
}

TEST(ScriptReader, AppliesTheStyleQtCannotReadItself)
{
    const auto doc = readScript(
        QStringLiteral("<h1 id=\"abcdefghijkl\">Title</h1><p type=\"comment\">[c]</p>"
                       "<p><storyPresenter>ANNA</storyPresenter> <storyItem>i</storyItem></p>"),
        prompterStyle());
    const QTextBlock heading = doc->begin();
    const QTextCharFormat title = heading.begin().fragment().charFormat();
    EXPECT_EQ(title.font().pixelSize(), 40) << "heading size: 100 % of the text size";
    EXPECT_EQ(title.foreground().color(), QColor(Qt::white)) << "heading drawn in page colour";
    // The heading is drawn inverted: its text takes the white page colour, and the band behind it,
    // stored as an extra block property, is black.
    EXPECT_EQ(heading.blockFormat().colorProperty(BandColor), QColor(Qt::black));
    const QTextBlock comment = heading.next();
    EXPECT_EQ(comment.begin().fragment().charFormat().foreground().color(), QColor("orangered"));
    EXPECT_EQ(comment.blockFormat().topMargin(), 20) << "0.5em of 40 px";
    const QTextCharFormat presenter = comment.next().begin().fragment().charFormat();
    EXPECT_EQ(presenter.foreground().color(), QColor(Qt::white));
    EXPECT_EQ(presenter.background().color(), QColor(Qt::red));
    EXPECT_EQ(doc->defaultFont().pixelSize(), 40);
}

TEST(ScriptReader, LeavesOutHiddenContentWhenAsked)
{
    ReadOptions options;
    options.dropHidden = true;
    const auto doc = readScript(
        QStringLiteral("<p>a<hidden>secret</hidden>b</p><p class=\"hidden\">gone"
                       "<h1 id=\"abcdefghijkl\">T</h1><p>c<span class=\"hidden\">x</span></p>"
                       "<p>d<hidden>unclosed</p><p>e</p>"),
        prompterStyle(), options);
    // Hidden text goes without taking its neighbours along. "secret" disappears from between a and
    // b, the heading ends the hidden paragraph and so T stays, and the unclosed hidden element
    // ends with its paragraph, which keeps e.
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("ab\nT\nc\nd\ne"));
}

TEST(ScriptReader, ToleratesBrokenHtml)
{
    struct Case
    {
        QString html;
        QString text;
    };
    // The expected text shows how damage is resolved: stray end tags vanish, a tag cut off by the
    // end of the input stays as literal text, and nested hidden text still reads because
    // dropHidden is off here. Cells and list items are blocks of their own, so each starts a new
    // line.
    const Case cases[] = {
        {"<p>unclosed <cc>caption", "unclosed caption"},
        {"</p></cc>stray end tags</div>", "stray end tags"},
        {"text <", "text <"},
        {"<p title=\"unterminated>x</p>", "<p title=\"unterminated>x"},
        {"<promptercursor", "<promptercursor"},
        {"a</>b<>c", "a</>b<>c"},
        {"<cc><p>block inside inline</p></cc>", "block inside inline"},
        {"<hidden><hidden>nested</hidden>still</hidden>after", "nestedstillafter"},
        {"<table><tr><td>cell<td>next</table>tail",
         "\ncell\nnext\ntail"}, // Qt: a block before a table
        {"<ul><li>one<li>two</ul>", "one\ntwo"},
        {"<!-- comment --><!DOCTYPE html><p>x</p>", "x"},
        {"<style>p { color: red }</style><p>y</p>", "y"},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        const auto doc = readScript(c.html, prompterStyle());
        EXPECT_EQ(doc->toPlainText(), c.text);
    }
}

TEST(ScriptReader, EachBlockTakesTheDirectionOfItsOwnElements)
{
    struct Case
    {
        const char *what;
        QString html;
        QString expected; // R, L or A (automatic) per block
    };
    const Case cases[] = {
        {"a paragraph ending in an inline element does not pass its direction on",
         "<p dir=\"rtl\">a <b>b</b></p><p>c</p>", "RA"},
        {"nor one ending in a carried element", "<p dir=\"rtl\">a <cc>b</cc></p><p>c</p>", "RA"},
        {"an enclosing block gives its direction, an inner one overrides it",
         "<div dir=\"rtl\"><p>a</p><p dir=\"ltr\">b</p></div><p>c</p>", "RLA"},
        {"list items take their list's direction", "<ul dir=\"RTL\"><li>a</li></ul><p>b</p>", "RA"},
        {"an unknown value names no direction", "<p dir=\"up\">a</p>", "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = readScript(c.html, prompterStyle());
        QString directions;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            // A block with no direction of its own or from an enclosing element reports neither
            // value and counts as A. In the first case the rtl paragraph gives R and the next one
            // must fall back to A, so "RA" shows that nothing leaked past the end tag.
            const Qt::LayoutDirection d = b.blockFormat().layoutDirection();
            directions += d == Qt::RightToLeft ? u'R' : d == Qt::LeftToRight ? u'L' : u'A';
        }
        EXPECT_EQ(directions, c.expected);
    }
}

TEST(ScriptReader, LaysOutTheBookmarkFlagWithItsSize)
{
    // The flag is an object of the layer: the first layout must already give it its width.
    for (const bool inlineResourcesOnly : {false, true}) {
        SCOPED_TRACE(inlineResourcesOnly ? "renderer" : "editor");
        ReadOptions options;
        options.inlineResourcesOnly = inlineResourcesOnly;
        options.textWidth = 800;
        const auto lineWidth = [&](const QString &html) {
            const auto doc = readScript(html, prompterStyle(), options);
            // Asking for the document size makes the layout run to its end; the line read next
            // exists only after that.
            doc->documentLayout()->documentSize(); // the whole layout
            return doc->begin().layout()->lineAt(0).naturalTextWidth();
        };
        // Both documents hold the same x, so the difference is the flag alone, which has to add
        // more than 20 px at the 40 px text size. A flag laid out without a width would make the
        // two equal.
        EXPECT_GT(lineWidth(QStringLiteral("<p>x<bookmark/></p>")),
                  lineWidth(QStringLiteral("<p>x</p>")) + 20);
    }
}

TEST(ScriptReader, RelativeSizesInsideAHeadingTakeTheHeadingsSize)
{
    const char *const sizes[]
        = {"<big>b</big>", "<small>b</small>", "<font size=4>b</font>",
           "<font size=\"+1\">b</font>", "<span style=\"font-size:x-large\">b</span>"};
    for (const char *heading : {"h1", "h2"}) {
        for (const char *inner : sizes) {
            const QString html = QStringLiteral("<html><body><%1>a%2c</%1><p>t</p></body></html>")
                                     .arg(QLatin1String(heading), QLatin1String(inner));
            SCOPED_TRACE(html.toStdString());
            const auto doc = readScript(html, prompterStyle());
            EXPECT_EQ(doc->toPlainText(), QStringLiteral("abc\nt"));
            if (QLatin1String(heading) != QLatin1String("h1"))
                continue; // the style sizes only the story heading
            for (auto it = doc->begin().begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                // Qt applies this adjustment as a step from a base size, so a leftover one could
                // move the fragment off the heading's size. It must be absent, with a, b and c all
                // at 40 px.
                EXPECT_FALSE(f.hasProperty(QTextFormat::FontSizeAdjustment));
                EXPECT_EQ(f.font().pixelSize(), 40) << it.fragment().text().toStdString();
            }
        }
    }
}

TEST(ScriptReader, NoBlockEndsWithTheBlanksOfTheSource)
{
    // Line ends stand between tags, inside a paragraph, before an end tag and inside pre. Only the
    // one in pre gives a new line; the one between "one" and "two" becomes a space, and the rest
    // must leave no trailing blank.
    const QString lf = QStringLiteral("<html>\n<body>\n<p>one\ntwo</p>\n<p><span>three</span>\n</p>"
                                      "\n<h1 id=\"abcdefghijkl\">four</h1>\n<pre>five\nsix</pre>\n"
                                      "</body>\n</html>\n");
    const QString expected = readScript(lf, prompterStyle())->toPlainText();
    // The line-feed reading is pinned first, since the other two are compared with it and could
    // agree with a wrong one.
    ASSERT_EQ(expected, QStringLiteral("one two\nthree\nfour\nfive\nsix"));
    for (const QString &ends : {QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        SCOPED_TRACE(ends == u"\r" ? "CR" : "CR LF");
        QString html = lf;
        html.replace(u'\n', ends);
        EXPECT_EQ(readScript(html, prompterStyle())->toPlainText(), expected);
    }
}

TEST(ScriptReader, AnEndWhoseStartQtDroppedClosesNothing)
{
    // NUL characters inside a tag: Qt drops what held the element's start marker.
    const QString html = QString::fromUtf8(QByteArray(
        "<h2size=\"+1\">x</fole=\"font-size:x-large\">z</sp><na/h2><pl><table><tr><t"
        "\0\0\0\0\0be>a\r\nb</pre><ul><li>one<li>t<a href=\"x\">e><tr><td>c<td>d</table>",
        141));
    const auto doc = readScript(html, prompterStyle());
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("one")));
}

// Nesting beyond what any script holds is cut, so that a few hundred kilobytes of start tags
// cannot keep the reader busy for minutes; every word still reads, apart and in order.
TEST(ScriptReader, DeepNestingKeepsEveryWord)
{
    const auto repeat = [](const char *s, int n) { return QString::fromLatin1(s).repeated(n); };
    const auto text = [](const char *s) { return QString::fromLatin1(s); };
    struct Case
    {
        const char *what;
        QString html;
        QStringList words;
    };
    // The last case puts a table inside four others, which makes it the fifth level. Its own
    // structure may go, but the cell texts must stay separate and in order, and the empty cell
    // between "one" and "two" adds no word.
    const Case cases[] = {
        {"blocks",
         repeat("<div>", 100000) + text("deep") + repeat("</div>", 100000) + text("<p>after</p>"),
         {"deep", "after"}},
        {"inline, then blocks",
         repeat("<font size=+1>", 100000) + text("deep<p>one</p><div>two</div>three"),
         {"deep", "one", "two", "three"}},
        {"lists", repeat("<ul><li>", 50000) + text("deep") + repeat("</li></ul>", 50000), {"deep"}},
        {"cells of tables too deep",
         repeat("<table><tr><td>", 4)
             + text("<table><tr><td>one</td><td></td><td>two</td></tr><tr><td><p>three</p></td>"
                    "<td>four</td></tr></table>")
             + repeat("</td></tr></table>", 4) + text("<p>after</p>"),
         {"one", "two", "three", "four", "after"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = readScript(c.html, prompterStyle());
        // Splitting at runs of whitespace ignores how many blocks or line breaks remain, yet still
        // catches lost separators: "one" and "two" run together would be a single word and fail
        // the comparison.
        EXPECT_EQ(doc->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")),
                                           Qt::SkipEmptyParts),
                  c.words);
    }
}

TEST(ScriptReader, TablesNestFourDeepAtMost)
{
    const QString html = QStringLiteral("<table><tr><td>").repeated(2000) + QStringLiteral("cell")
        + QStringLiteral("</td></tr></table>").repeated(2000);
    const auto doc = readScript(html, prompterStyle());
    // Counts frames along the deepest path, a table being a frame in Qt: no children gives 0, and
    // each level adds 1 to its deepest child. It is a std::function so that the lambda can call
    // itself by name.
    const std::function<int(QTextFrame *)> depth = [&](QTextFrame *frame) {
        int deepest = 0;
        for (QTextFrame *child : frame->childFrames())
            deepest = std::max(deepest, 1 + depth(child));
        return deepest;
    };
    EXPECT_EQ(depth(doc->rootFrame()), 4);
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("cell")));
}

// The end tag of a start tag left out below the deepest nesting closes nothing that is open.
TEST(ScriptReader, EndTagsOfLeftOutElementsCloseNothing)
{
    // The outer italic is opened before a, and 300 more follow, going beyond the depth that is
    // kept. If the ends of those left out closed elements still open, the outer italic would
    // already be over when b is read.
    const QString html = QStringLiteral("<p><i>a") + QStringLiteral("<i>").repeated(300)
        + QStringLiteral("</i>").repeated(300) + QStringLiteral("b</i>c</p>");
    const auto doc = readScript(html, prompterStyle());
    ASSERT_EQ(doc->toPlainText(), QStringLiteral("abc"));
    QTextCursor at(doc.get());
    // A cursor without a selection reports the format of the character before it, so position 2
    // tests b and position 3 tests c.
    at.setPosition(2); // after "b"
    EXPECT_TRUE(at.charFormat().fontItalic());
    at.setPosition(3); // after "c"
    EXPECT_FALSE(at.charFormat().fontItalic());
}
