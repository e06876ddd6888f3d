/*
 * Converts story bodies with MosStoryToPrompterHtml and compares the whole HTML, so any change in
 * blanks or in the order of steps shows up. The table covers paragraphs that begin with a marker,
 * read rates and columns, and story items, each with its effect on the markup around it. What no
 * rule names must pass through unchanged.
 */
#include <newsroom/mosstorybody.h>

#include <gtest/gtest.h>

namespace {

// Square brackets are the default markers, so most cases name just the two switches: hide first,
// then additional texts.
newsroom::MosSettings Settings(bool hide, bool additional, const QString &start = "[",
                               const QString &end = "]")
{
    newsroom::MosSettings ayar;
    ayar.hideParagraphs = hide;
    ayar.additionalTexts = additional;
    ayar.hideStart = start;
    ayar.hideEnd = end;
    return ayar;
}

} // namespace

TEST(MosStoryToPrompterHtml, ConvertsStoryBodies)
{
    // A play triangle followed by the selector for its emoji form. It is expected as character
    // references, not as the characters themselves.
    const QString play = QStringLiteral("&#x25B6;&#xFE0F;");
    struct Case
    {
        const char *what;
        QString body;
        newsroom::MosSettings ayar;
        QString html;
    };
    // Two separate rules meet in the paragraphs. A leading "[" makes a comment whatever the hiding
    // markers are, so "[CAM]" stays a comment when "((" and "))" hide. Hiding needs both markers
    // in the same paragraph: "[CAM 2 Text" has no end marker and stays, and the "]" in the next
    // paragraph does not count for it. Columns and story items go with all they contain, but an
    // unclosed column removes nothing. With additional texts an item keeps only its abstract after
    // the play sign, and goes if it has none.
    const Case cases[] = {
        {"a camera note becomes a comment", "<p>[CAM 2]</p><p>Good evening</p>",
         Settings(false, false), "<p type=\"comment\">[CAM 2]</p><p>Good evening</p>"},
        {"a hidden camera note goes", "<p>[CAM 2]</p><p>Good evening</p>", Settings(true, false),
         "<p>Good evening</p>"},
        {"other markers hide their paragraphs only", "<p>((note))</p><p>[CAM]</p><p>Text</p>",
         Settings(true, false, "((", "))"), "<p type=\"comment\">[CAM]</p><p>Text</p>"},
        {"a marked paragraph without its end marker stays and hides nothing after it",
         "<p>[CAM 2 Text</p><p>More text]</p><p>End</p>", Settings(true, false),
         "<p type=\"comment\">[CAM 2 Text</p><p>More text]</p><p>End</p>"},
        {"adjacent hidden paragraphs all go", "<p>[a]</p><p>[b]</p><p>c</p>", Settings(true, false),
         "<p>c</p>"},
        {"presenter read rates and columns go",
         "<storyPresenterRR>180</storyPresenterRR><colf>x</colf><p>A</p><colb>y</colb><colb>z"
         "</colb>",
         Settings(false, false), "<p>A</p>"},
        {"an unclosed column stays with everything after it", "<p>A</p><colf>x<p>B</p>",
         Settings(false, false), "<p>A</p><colf>x<p>B</p>"},
        {"an upper-case paragraph tag is no comment", "<P>[CAM]</P>", Settings(false, false),
         "<P>[CAM]</P>"},
        {"story items go without additional texts",
         "<p>A</p><storyItem><mosAbstract>Clip</mosAbstract></storyItem>", Settings(false, false),
         "<p>A</p>"},
        {"story items become their abstracts",
         "<storyItem><itemID>1</itemID><mosAbstract>A</mosAbstract></storyItem><storyItem>"
         "<mosAbstract>B</mosAbstract></storyItem>",
         Settings(false, true),
         "<storyItem>" + play + "A</storyItem><storyItem>" + play + "B</storyItem>"},
        {"adjacent items without abstracts both go",
         "<storyItem><itemID>1</itemID></storyItem><storyItem><itemID>2</itemID></storyItem>x",
         Settings(false, true), "x"},
        {"an empty abstract removes its item",
         "<storyItem><mosAbstract></mosAbstract></storyItem><p>A</p>", Settings(false, true),
         "<p>A</p>"},
        {"other markup passes unchanged",
         "<storyPresenter>Anchor</storyPresenter><p><em>Hi</em> [x]</p>", Settings(true, true),
         "<storyPresenter>Anchor</storyPresenter><p><em>Hi</em> [x]</p>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MosStoryToPrompterHtml(c.body, c.ayar), c.html);
    }
}
