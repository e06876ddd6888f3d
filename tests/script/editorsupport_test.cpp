/*
 * Tests the editing operations a user triggers: Enter, cut, copy, paste and undo, along with the
 * handling of repeated story ids. Each test reads a script, places a text cursor, runs an
 * operation and compares the written script or the heading ids. The first test is one long chain
 * in which each step starts from the text the step before left, so its steps cannot be reordered.
 */
#include <script/editorsupport.h>

#include <script/HtmlEditorYardimci.h>
#include <script/scriptreader.h>
#include <script/scriptwriter.h>

#include <common/editorstylesheet.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace script;

namespace {

// Shared by reading, editing and writing, so a difference in the text comes from the edit and not
// from another style.
const ScriptStyle &style()
{
    static const ScriptStyle s = [] {
        EditorStyleArgs a;
        a.FontSize = 40;
        a.CcColoured = true;
        return ScriptStyle::fromCss(EditorStyleSheetText(a));
    }();
    return s;
}

// Every element of the vocabulary.
const QString kIntro = QStringLiteral("<p>intro <bookmark/></p>");
// The page number is part of the heading's text, so this block starts with "[1]" and not with
// "{First}".
const QString kStoryA = QStringLiteral(
    "<h1 id=\"aaaaaaaaaaaa\" name=\"1\"><pagenum>[1]</pagenum>{First}</h1>"
    "<p><storyPresenter>ANNA</storyPresenter></p>"
    "<p>Text <cc>caption</cc> <storyItem>item</storyItem> <pi>(pause)</pi><promptercursor/></p>"
    "<p type=\"comment\">[camera]</p>"
    "<p>a<hidden>secret</hidden></p><p class=\"hidden\">hidden paragraph</p>");
const QString kStoryB
    = QStringLiteral("<h1 id=\"bbbbbbbbbbbb\" name=\"2\">Second</h1><p>b</p><hr>");

// Gives the first block that begins with the text, letter case included. When none does, the block
// is invalid and its position is 0, so a mistyped text would silently put the cursor at the start
// of the document.
QTextBlock blockStarting(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(text))
            return b;
    return {};
}

QString write(const QTextDocument &doc)
{
    return writeScript(&doc, style());
}

} // namespace

TEST(EditorSupport, RoundTripThroughEditsLosesAndInventsNothing)
{
    const QString original = kIntro + kStoryA + kStoryB;
    const auto doc = readScript(original, style());
    // If the plain round trip already differs, the comparisons below mean nothing, so the test
    // ends here.
    ASSERT_EQ(write(*doc), original);

    // Type at the start of a paragraph.
    QTextCursor cursor(doc.get());
    // A lower-case "b" finds the paragraph of the second story: no earlier block starts with it.
    cursor.setPosition(blockStarting(*doc, QStringLiteral("b")).position());
    cursor.insertText(QStringLiteral("X"));
    const QString typed = kIntro + kStoryA
        + QStringLiteral("<h1 id=\"bbbbbbbbbbbb\" name=\"2\">Second</h1><p>Xb</p><hr>");
    EXPECT_EQ(write(*doc), typed);

    // Enter at the start of heading B: an empty paragraph above, the heading unchanged.
    cursor.setPosition(blockStarting(*doc, QStringLiteral("Second")).position());
    splitBlock(cursor, style());
    const QString entered = kIntro + kStoryA
        + QStringLiteral("<p></p><h1 id=\"bbbbbbbbbbbb\" name=\"2\">Second</h1><p>Xb</p><hr>");
    EXPECT_EQ(write(*doc), entered);
    // The caret stays with the heading and does not remain in the new empty paragraph.
    EXPECT_EQ(cursor.block().text(), QStringLiteral("Second"));

    // Cut story A (up to the next heading) and paste it before the intro.
    ScriptClipboard clipboard;
    const QTextBlock headingA = blockStarting(*doc, QStringLiteral("[1]"));
    cursor.setPosition(headingA.position());
    // Ending at the start of the next heading takes the last block break of story A into the
    // selection, so the cut leaves no empty paragraph behind.
    cursor.setPosition(blockStarting(*doc, QStringLiteral("Second")).position(),
                       QTextCursor::KeepAnchor);
    clipboard.cut(cursor, style());
    EXPECT_EQ(write(*doc),
              kIntro
                  + QStringLiteral("<h1 id=\"bbbbbbbbbbbb\" name=\"2\">Second</h1><p>Xb</p><hr>"));
    cursor.setPosition(0);
    clipboard.paste(cursor, style());
    // The block break at the end of the cut text shows up here as an empty paragraph between the
    // story and the intro.
    const QString moved = kStoryA + QStringLiteral("<p></p>") + kIntro
        + QStringLiteral("<h1 id=\"bbbbbbbbbbbb\" name=\"2\">Second</h1><p>Xb</p><hr>");
    EXPECT_EQ(write(*doc), moved);
    EXPECT_EQ(HeaderIds(doc.get()),
              (QStringList {QStringLiteral("aaaaaaaaaaaa"), QStringLiteral("bbbbbbbbbbbb")}))
        << "a cut story keeps its id";

    // Undo walks back through every step.
    doc->undo();
    // The first undo takes back the paste, this one the cut. Each operation must therefore be a
    // single undo step, however many edits it makes.
    doc->undo();
    EXPECT_EQ(write(*doc), entered);
    doc->undo();
    EXPECT_EQ(write(*doc), typed);
    doc->undo();
    EXPECT_EQ(write(*doc), original);
}

TEST(EditorSupport, PastingACopiedStoryGivesTheCopyANewId)
{
    const auto doc = readScript(kStoryB, style());
    ScriptClipboard clipboard;
    QTextCursor cursor(doc.get());
    cursor.setPosition(0);
    // One past the start of "b" is the end of that paragraph; the move to the next block then adds
    // its block break to the selection.
    cursor.setPosition(blockStarting(*doc, QStringLiteral("b")).position() + 1,
                       QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    clipboard.copy(cursor, style());
    cursor.setPosition(0);
    clipboard.paste(cursor, style());
    const QStringList ids = HeaderIds(doc.get());
    ASSERT_EQ(ids.size(), 2);
    // The original is still in the document, unlike after a cut, so one of the two headings needs
    // a new id. Either of them may keep the old one.
    EXPECT_TRUE(ids.contains(QStringLiteral("bbbbbbbbbbbb")));
    EXPECT_NE(ids[0].toLower(), ids[1].toLower());
}

TEST(EditorSupport, PastesHtmlFromOtherProgramsAsAScript)
{
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>pasted <cc>cap</cc></p>"));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    const auto doc = readScript(QStringLiteral("<p>x</p>"), style());
    QTextCursor cursor(doc.get());
    cursor.movePosition(QTextCursor::End);
    ScriptClipboard clipboard;
    clipboard.paste(cursor, style());
    // A single pasted paragraph joins the one at the caret and does not start a block of its own.
    EXPECT_EQ(write(*doc), QStringLiteral("<p>xpasted <cc>cap</cc></p>"));
}

TEST(EditorSupport, EnterInAHeading)
{
    struct Case
    {
        const char *what;
        // A value of -1 puts the caret at the start of the last paragraph instead.
        int at; // position in the heading's text
        QString expected;
    };
    // Both rows end in the same text for different reasons. At offset 5, the end of "Title", the
    // new block turns into a paragraph and not a second heading. At the start of "x" the empty
    // paragraph appears above it.
    const Case cases[] = {
        {"at the end a paragraph follows", 5, "<h1 id=\"aaaaaaaaaaaa\">Title</h1><p></p><p>x</p>"},
        {"in a paragraph the element is kept", -1,
         "<h1 id=\"aaaaaaaaaaaa\">Title</h1><p></p><p>x</p>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc
            = readScript(QStringLiteral("<h1 id=\"aaaaaaaaaaaa\">Title</h1><p>x</p>"), style());
        QTextCursor cursor(doc.get());
        cursor.setPosition(c.at >= 0 ? c.at : doc->lastBlock().position());
        splitBlock(cursor, style());
        EXPECT_EQ(write(*doc), c.expected);
    }
    // In the middle, the second part is a heading of its own with a new id.
    const auto doc = readScript(QStringLiteral("<h1 id=\"aaaaaaaaaaaa\">Title</h1>"), style());
    QTextCursor cursor(doc.get());
    // Splits "Title" into "Ti" and "tle". The first part keeps the id, so whatever refers to the
    // story still finds its beginning.
    cursor.setPosition(2);
    splitBlock(cursor, style());
    const QStringList ids = HeaderIds(doc.get());
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0], QStringLiteral("aaaaaaaaaaaa"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-z]{12}$")).match(ids[1]).hasMatch());
    EXPECT_NE(ids[1], ids[0]);
}

TEST(EditorSupport, MakesRepeatedIdsUnique)
{
    const auto doc
        = readScript(QStringLiteral("<h1 id=\"abcdefghijkl\">A</h1><h1 id=\"ABCDEFGHIJKL\">B</h1>"
                                    "<h1 id=\"\">C</h1><h1 id=\"\">D</h1>"),
                     style());
    // Only the second heading changes: its id equals the first one apart from letter case. The two
    // empty ids are not treated as repeats of each other.
    EXPECT_TRUE(makeIdsUnique(doc.get()));
    const QStringList ids = HeaderIds(doc.get());
    EXPECT_EQ(ids[0], QStringLiteral("abcdefghijkl"));
    EXPECT_NE(ids[1].toLower(), ids[0]);
    EXPECT_EQ(ids[2], QString()) << "empty ids wait for EnsureStoryIds";
    EXPECT_EQ(ids[3], QString());
    // Empty ids are still there, yet the second call reports no change, so a false result does not
    // mean that each story has an id.
    EXPECT_FALSE(makeIdsUnique(doc.get()));
}
