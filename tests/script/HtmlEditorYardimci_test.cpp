/*
 * Exercises the helpers that search and change a script document: finding elements, giving stories
 * their ids, placing the prompter cursor, moving stories and cleaning style attributes. The
 * document tests load HTML with readScript, call a helper and compare either the ids or the text
 * that writeScript gives back, so they also rely on reader and writer agreeing. The style tests
 * work on plain strings and need no document.
 */
#include <script/HtmlEditorYardimci.h>

#include <script/scriptreader.h>
#include <script/scriptwriter.h>

#include <common/editorstylesheet.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace script;

namespace {

// Built once and used for both reading and writing, because a document read with one style and
// written with another need not give the same text back.
const ScriptStyle &style()
{
    static const ScriptStyle s = [] {
        EditorStyleArgs a;
        a.FontSize = 40;
        return ScriptStyle::fromCss(EditorStyleSheetText(a));
    }();
    return s;
}

QString write(const QTextDocument &doc)
{
    return writeScript(&doc, style());
}

// The ids begin with a, b and c, so the order of the stories can be read from the first letters.
// The intro belongs to no story and has to stay in front.
const QString kThreeStories
    = QStringLiteral("<p>intro</p>"
                     "<h1 id=\"aaaaaaaaaaaa\">A</h1><p>a1</p><p>a2</p>"
                     "<h1 id=\"bbbbbbbbbbbb\">B</h1><p>b1</p>"
                     "<h1 id=\"cccccccccccc\" name=\"x &quot;q&quot;\">C</h1><p>c1 <a "
                     "href=\"http://h/?a=1&amp;b=2\">l&amp;k</a></p><p>c2</p>");

} // namespace

TEST(HtmlEditorYardimci, FindsNodesDepthFirstWithoutLookingInside)
{
    const auto doc = readScript(
        QStringLiteral(
            "<div class=\"k\"><p>a<cc>x<cc>y</cc></cc></p><p>b</p></div><h1 id=\"i\">T</h1>"
            "<p>z<cc>w</cc><promptercursor/></p>"),
        style());
    const auto divs = FindNodesByTag(doc.get(), QStringLiteral("div"));
    ASSERT_TRUE(divs);
    ASSERT_EQ(divs->size(), 1) << "one element over two blocks";
    EXPECT_TRUE(divs->at(0).block);
    const auto ccs = FindNodesByTag(doc.get(), QStringLiteral("cc"));
    // The two matches are the outer cc in the first paragraph and the one in the last.
    ASSERT_EQ(ccs->size(), 2) << "the inner cc lies inside a match";
    // The outer match covers its nested element too: "x" and "y" make a length of 2.
    EXPECT_EQ(ccs->at(0).length, 2);
    EXPECT_EQ(HeaderIds(doc.get()), QStringList {QStringLiteral("i")});
    EXPECT_EQ(FindNodesByTag(doc.get(), QStringLiteral("promptercursor"))->size(), 1);
    EXPECT_TRUE(IsInsideHeader(doc.get(), HeaderNodes(doc.get())->at(0).position));
    // Position 0 lies in the first paragraph, outside the heading.
    EXPECT_FALSE(IsInsideHeader(doc.get(), 0));

    const auto empty = readScript(QString(), style());
    // With no match the result itself is empty, not a list of size 0, so callers must test it
    // before they use it.
    EXPECT_FALSE(FindNodesByTag(empty.get(), QStringLiteral("h1")));
    EXPECT_TRUE(HeaderIds(empty.get()).isEmpty());
}

TEST(HtmlEditorYardimci, FindsTheCaretAncestor)
{
    const auto doc
        = readScript(QStringLiteral("<p>a</p><h1 id=\"i\">Title <cc>x</cc></h1>"), style());
    QTextCursor cursor(doc.get());
    // The heading reads "Title x", so offset 7 is just behind the "x", at the end of both the cc
    // and the heading. A caret there still counts as inside both.
    cursor.setPosition(HeaderNodes(doc.get())->at(0).position + 7);
    const auto heading = FindCaretAncestor(cursor, QStringLiteral("h1"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->element.attribute(u"id"), QStringLiteral("i"));
    EXPECT_TRUE(FindCaretAncestor(cursor, QStringLiteral("cc")));
    cursor.setPosition(0);
    EXPECT_FALSE(FindCaretAncestor(cursor, QStringLiteral("h1")));
}

TEST(HtmlEditorYardimci, EnsureStoryIdsRepairsIds)
{
    struct Case
    {
        const char *what;
        QStringList ids;
        QList<bool> kept;
    };
    // An id is kept if it has 12 characters after trimming and no earlier story has it in any
    // letter case. In a pair of repeats the first keeps its id and the second gets a new one.
    const Case cases[] = {
        {"valid ids stay", {"abcdefghijkl", "bcdefghijklm"}, {true, true}},
        {"a repeat in other letter case is replaced",
         {"abcdefghijkl", "ABCDEFGHIJKL"},
         {true, false}},
        {"11 characters are too few", {"abcdefghijk"}, {false}},
        {"an empty id from a rundown is filled", {"", ""}, {false, false}},
        {"blanks around a valid id are kept", {" abcdefghijkl "}, {true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString html;
        for (const QString &id : c.ids)
            html += QStringLiteral("<h1 id=\"%1\">T</h1><p>x</p>").arg(id);
        const auto doc = readScript(html, style());
        const bool anyNew = c.kept.contains(false);
        // The spy is attached after loading, so it counts just the changes made by EnsureStoryIds.
        QSignalSpy changes(doc.get(), &QTextDocument::contentsChanged);
        EXPECT_EQ(EnsureStoryIds(doc.get()), anyNew);
        EXPECT_EQ(doc->isModified(), anyNew);
        // The document's listeners (the story list rebuilds a second after a change) hear of a
        // change only when there is one.
        EXPECT_EQ(!changes.isEmpty(), anyNew);
        const QStringList ids = HeaderIds(doc.get());
        ASSERT_EQ(ids.size(), c.ids.size());
        QStringList lower;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (c.kept[i]) {
                EXPECT_EQ(ids[i], c.ids[i]);
            } else {
                // New ids are made of exactly 12 digits or lower-case letters.
                EXPECT_TRUE(
                    QRegularExpression(QStringLiteral("^[0-9a-z]{12}$")).match(ids[i]).hasMatch())
                    << ids[i].toStdString();
            }
            // Ids are compared trimmed and in lower case, so two that differ only in blanks or
            // letter case would count as a repeat.
            EXPECT_FALSE(lower.contains(ids[i].trimmed().toLower()));
            lower.append(ids[i].trimmed().toLower());
        }
        // The first pass may have filled the spy; without clearing it the check on the second pass
        // would see old signals.
        changes.clear();
        EXPECT_FALSE(EnsureStoryIds(doc.get())) << "a second pass changes nothing";
        EXPECT_TRUE(changes.isEmpty());
    }
}

TEST(HtmlEditorYardimci, InsertingTheCursorTwiceLeavesOneAtTheSecondPlace)
{
    const auto doc = readScript(QStringLiteral("<p>first line</p><p>second line</p>"), style());
    QTextCursor cursor(doc.get());
    cursor.setPosition(5);
    InsertPrompterCursor(cursor);
    // A selection from "l" back to the blank: the caret stands before the blank.
    cursor.setPosition(doc->findBlockByNumber(1).position() + 8);
    cursor.setPosition(doc->findBlockByNumber(1).position() + 6, QTextCursor::KeepAnchor);
    InsertPrompterCursor(cursor);
    // The selected text is not replaced, and the mark from the first paragraph is gone.
    EXPECT_EQ(write(*doc), QStringLiteral("<p>first line</p><p>second<promptercursor/> line</p>"));
    RemovePrompterCursors(doc.get());
    EXPECT_EQ(write(*doc), QStringLiteral("<p>first line</p><p>second line</p>"));
}

TEST(HtmlEditorYardimci, MovesStories)
{
    struct Case
    {
        const char *what;
        int from;
        int before;
        QString order;
    };
    // The place counts in the order before the move, and 3, the number of stories, means the end.
    // So moving 2 to 3, or 0 to 1, puts a story back where it already stands. Indexes out of range
    // leave the document alone.
    const Case cases[] = {
        {"the last story to the end stays", 2, 3, "ABC"},
        {"story 0 before story 1 stays", 0, 1, "ABC"},
        {"story 2 before story 0 comes first", 2, 0, "CAB"},
        {"story 0 to the end", 0, 3, "BCA"},
        {"story 1 before story 0", 1, 0, "BAC"},
        {"an index past the end does nothing", 5, 0, "ABC"},
        {"a negative index does nothing", -1, 0, "ABC"},
        {"a negative place does nothing", 1, -1, "ABC"},
        {"a far negative place does nothing", 0, -1000, "ABC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = readScript(kThreeStories, style());
        const QString before = write(*doc);
        MoveStoryByIndex(doc.get(), c.from, c.before);
        // The first letters of the ids spell the order: moving story 2 before story 0 gives "CAB".
        QString order;
        for (const QString &id : HeaderIds(doc.get()))
            order += id.at(0).toUpper();
        EXPECT_EQ(order, c.order);
        const QString after = write(*doc);
        // Every story travels whole: its paragraphs, its attributes, its link with "&".
        for (const char *piece : {"<h1 id=\"aaaaaaaaaaaa\">A</h1><p>a1</p><p>a2</p>",
                                  "<h1 id=\"bbbbbbbbbbbb\">B</h1><p>b1</p>",
                                  "<h1 id=\"cccccccccccc\" name=\"x &quot;q&quot;\">C</h1><p>c1 <a "
                                  "href=\"http://h/?a=1&amp;b=2\"",
                                  "<p>intro</p>"})
            EXPECT_TRUE(after.contains(QLatin1String(piece))) << after.toStdString();
        // The search above would miss a piece that appears twice; the equal length shows that
        // nothing was doubled or lost.
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(after.startsWith(QStringLiteral("<p>intro</p>")));
        if (c.order == QStringLiteral("ABC")) {
            EXPECT_EQ(after, before);
        }
        // Where nothing moved, this undo must find no step to take back, so loading a script may
        // not leave any undo history.
        doc->undo();
        EXPECT_EQ(write(*doc), before) << "one undo step brings the order back";
    }
}

// A heading inside a table is no story: the heading list and the story moves both pass over it,
// and the table travels with the story it stands in.
TEST(HtmlEditorYardimci, HeadingsInsideTablesAreNotStories)
{
    const QString html = QStringLiteral(
        "<h1 id=\"aaaaaaaaaaaa\">A</h1><p>a1</p>"
        "<table><tr><td><h1 id=\"tttttttttttt\">T</h1></td><td>cell</td></tr></table>"
        "<h1 id=\"bbbbbbbbbbbb\">B</h1><p>b1</p>");
    const auto doc = readScript(html, style());
    EXPECT_EQ(HeaderIds(doc.get()), (QStringList {"aaaaaaaaaaaa", "bbbbbbbbbbbb"}));
    EXPECT_FALSE(EnsureStoryIds(doc.get()));

    // Index 1 is B, since the heading in the table is not counted.
    MoveStoryByIndex(doc.get(), 1, 0);
    EXPECT_EQ(HeaderIds(doc.get()), (QStringList {"bbbbbbbbbbbb", "aaaaaaaaaaaa"}));
    const QString after = write(*doc);
    const qsizetype a = after.indexOf(QStringLiteral("<h1 id=\"aaaaaaaaaaaa\">"));
    const qsizetype table = after.indexOf(QStringLiteral("tttttttttttt"));
    const qsizetype b = after.indexOf(QStringLiteral("<h1 id=\"bbbbbbbbbbbb\">"));
    // The order must be B, A, table: the table belongs to story A and stays behind its heading.
    EXPECT_TRUE(b >= 0 && b < a && a < table) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("cell"))) << after.toStdString();
}

TEST(HtmlEditorYardimci, CleansStyleAttributes)
{
    struct Case
    {
        QString style;
        bool insideHeader;
        QString expected;
        bool changed;
    };
    // Which declarations go depends on where the element stands: font-size is dropped inside a
    // heading and kept elsewhere. The row with a blank after the semicolon shows that white-space
    // is matched only directly behind it. A text without a match comes back unaltered, while a
    // changed one loses its closing semicolon.
    const Case cases[] = {
        {"color:red;white-space:pre", false, "color:red", true},
        {"aria-hidden:true", false, "", true},
        {"font-size:20px", false, "font-size:20px", false},
        {"font-size:20px", true, "", true},
        {"color:red; white-space:pre", false, "color:red; white-space:pre", false},
        {"data-link:x;color:blue;", false, "color:blue", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style.toStdString());
        bool changed = false;
        EXPECT_EQ(CleanStyleAttribute(c.style, c.insideHeader, &changed), c.expected);
        EXPECT_EQ(changed, c.changed);
    }
    bool changed = false;
    const QString html = QStringLiteral("<p style='font-size:20px'>a</p><h1 id=x><span "
                                        "style=\"font-size:20px;color:red\">T</span></h1>"
                                        "<p style=\"aria-hidden:true\">b</p>");
    // The paragraph keeps its font size and its single quotes, the span in the heading loses only
    // the size, and an attribute left empty vanishes together with the blank before it.
    EXPECT_EQ(StripUnwantedStyles(html, &changed),
              QStringLiteral(
                  "<p style='font-size:20px'>a</p><h1 id=x><span style=\"color:red\">T</span></h1>"
                  "<p>b</p>"));
    EXPECT_TRUE(changed);
    const QString clean = QStringLiteral("<p style=\"color:red\">a</p>");
    // The flag is still true from the call before, so this also checks that it is set back to
    // false when nothing changes.
    EXPECT_EQ(StripUnwantedStyles(clean, &changed), clean);
    EXPECT_FALSE(changed);
}
