/*
 * Checks how a script's HTML is cut into pieces at its headings, how the pieces stack into one
 * column of documents, and what that column looks like when painted. The layout tests hand a
 * StoryDocuments its style, width and script, then compare the positions it reports with those
 * taken from the QTextDocument of one piece. The paint test draws the column into an image and
 * compares pixels, so the colours set in styleWith are part of what it asserts. Positions inside a
 * piece are local to its document; adding storyTop of that piece turns them into rows of the
 * column.
 */
#include <script/storydocuments.h>

#include <script/scriptgeometry.h>

#include <common/editorstylesheet.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace script;

namespace {

ScriptStyle styleWith(bool rtl)
{
    // Opaque white page and opaque black text: the pixel checks compare with exactly Qt::white and
    // Qt::black, so other colours here would break their counts.
    EditorStyleArgs a;
    a.Background = 0xFFFFFFFF;
    a.TextColor = 0xFF000000;
    a.FontSize = 40;
    a.Rtl = rtl;
    return ScriptStyle::fromCss(EditorStyleSheetText(a));
}

QImage render(const StoryDocuments &stories, int width)
{
    // Rounded up so that a fractional last row still gets a pixel row: a height of 120.3 gives 121
    // rows.
    QImage image(width, int(std::ceil(stories.height())), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Magenta is a colour no check looks for, so an area left
    // unpainted cannot pass as page or text.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    stories.paint(&painter, 0, image.height());
    return image;
}

// How many pixels of a colour lie in the rows [top, bottom) and columns [left, right).
int count(const QImage &image, QColor colour, int top, int bottom, int left = 0, int right = -1)
{
    // -1 stands for the full width, since a default argument cannot refer to the image.
    if (right < 0)
        right = image.width();
    int n = 0;
    // Rows are clipped to the image, columns are not: callers must keep left and right within its
    // width.
    for (int y = qMax(0, top); y < qMin(bottom, image.height()); ++y)
        for (int x = left; x < right; ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

TEST(SplitStories, CutsBeforeEveryHeading)
{
    struct Case
    {
        const char *what;
        QString html;
        QStringList expected;
    };
    // The first piece is what stands before the first heading, even when that is nothing, so the
    // first heading is found in piece 1. In the div case the open div is closed at the end of each
    // piece and opened again, with its class, at the start of the next. The open paragraph is
    // treated differently: it gets no closing tag and is not opened again.
    const Case cases[] = {
        {"text before the first heading is its own piece",
         "<p>a</p><h1>A</h1><p>b</p><h1>B</h1>",
         {"<p>a</p>", "<h1>A</h1><p>b</p>", "<h1>B</h1>"}},
        {"a script that starts with a heading has an empty first piece",
         "<h1>A</h1>x",
         {"", "<h1>A</h1>x"}},
        {"a script without heading is one piece", "<p>a</p>", {"<p>a</p>"}},
        {"open containers are closed and opened again",
         "<div class=\"k\"><h1>A</h1>a<h1>B</h1>b</div>",
         {"<div class=\"k\"></div>", "<div class=\"k\"><h1>A</h1>a</div>",
          "<div class=\"k\"><h1>B</h1>b</div>"}},
        {"an open paragraph ends at the heading",
         "<p>a<h1>A</h1>b</p>",
         {"<p>a", "<h1>A</h1>b</p>"}},
        {"the cursor marker opens nothing",
         "<p>a<promptercursor>b</p><h1>A</h1>",
         {"<p>a<promptercursor>b</p>", "<h1>A</h1>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(splitStories(c.html), c.expected);
    }
}

TEST(StoryDocuments, FindsHeadingsIdsAndTheCursorAcrossStories)
{
    StoryDocuments stories;
    stories.setStyle(styleWith(false));
    stories.setWidth(1920);
    stories.setScript(QStringLiteral(
        "<p>intro</p><h1 id=\"aaaaaaaaaaaa\">A</h1><p>one</p><p>two</p>"
        "<h1 id=\"bbbbbbbbbbbb\">B</h1><p>three <span id=\"inner\">x</span></p>"
        "<p>four<promptercursor/></p><h1>C</h1><p class=\"hidden\">gone</p>\r\n<hr>\r\n"));
    // Three headings give four pieces: the intro, then A, B and C. Piece 2 below is therefore B,
    // while headings[1] is B in the list of headings.
    ASSERT_EQ(stories.storyCount(), 4);
    const QList<HeadingPosition> headings = stories.headings();
    ASSERT_EQ(headings.size(), 3);
    EXPECT_EQ(headings[0].id, QStringLiteral("aaaaaaaaaaaa"));
    // A heading without an id is still listed, with an empty id.
    EXPECT_EQ(headings[2].id, QString());
    // The intro is laid out above heading A, so A cannot be at row 0.
    EXPECT_GT(headings[0].y, 0);
    EXPECT_LT(headings[0].y, headings[1].y);
    EXPECT_LT(headings[1].y, headings[2].y);
    EXPECT_DOUBLE_EQ(stories.elementY(QStringLiteral("bbbbbbbbbbbb")), headings[1].y);
    // -1 means not found; it cannot be mistaken for a place, as rows start at 0.
    EXPECT_EQ(stories.elementY(QStringLiteral("BBBBBBBBBBBB")), -1) << "ids match exactly";
    EXPECT_EQ(stories.elementY(QStringLiteral("missing")), -1);
    EXPECT_GT(stories.elementY(QStringLiteral("inner")), headings[1].y);

    // The marker's row is the top of the line "four": below "three", above heading C.
    const double cursor = stories.cursorY();
    // The marker stands in B's last paragraph, so that block gives an independent measure of the
    // row cursorY must report.
    const QTextDocument *storyB = stories.story(2);
    const QTextBlock four = storyB->lastBlock();
    // The marker takes one character in the document, the object replacement character, and so
    // shows up behind the word.
    ASSERT_EQ(four.text(), QStringLiteral("four") + QChar(QChar::ObjectReplacementCharacter));
    EXPECT_DOUBLE_EQ(cursor, stories.storyTop(2) + positionTop(storyB, four.position()));
    EXPECT_GT(cursor, stories.elementY(QStringLiteral("inner")));
    EXPECT_LT(cursor, headings[2].y);
    // The hidden paragraph is missing from the document's text itself, not just from the picture.
    EXPECT_FALSE(stories.story(3)->toPlainText().contains(QStringLiteral("gone")));
}

TEST(StoryDocuments, NoCursorGivesMinusOne)
{
    // Neither style nor width is set: the answer for a script without a marker does not depend on
    // them.
    StoryDocuments stories;
    stories.setScript(QStringLiteral("<h1>A</h1><p>x</p>"));
    EXPECT_EQ(stories.cursorY(), -1);
}

TEST(StoryDocuments, RebuildingOneStoryMovesTheOnesAfterIt)
{
    StoryDocuments stories;
    stories.setStyle(styleWith(false));
    stories.setWidth(1000);
    stories.setScript(
        QStringLiteral("<h1 id=\"aaaaaaaaaaaa\">A</h1><p>a</p><h1 id=\"bbbbbbbbbbbb\">B</h1>"));
    const double before = stories.headings()[1].y;
    // Replaces just piece 1, heading A with its text. The new text keeps its heading, so index 1
    // is still B, and the added paragraph must push B down.
    stories.setStoryText(1, QStringLiteral("<h1 id=\"aaaaaaaaaaaa\">A</h1><p>a</p><p>more</p>"));
    EXPECT_GT(stories.headings()[1].y, before);
}

TEST(StoryDocuments, PaintsTheScriptWithTheStyle)
{
    StoryDocuments stories;
    stories.setStyle(styleWith(false));
    stories.setWidth(1920);
    stories.setScript(QStringLiteral(
        "<h1 id=\"aaaaaaaaaaaa\">HEADING</h1>"
        "<p><storyPresenter>PRESENTER</storyPresenter></p>"
        "<p class=\"hidden\"><span style=\"color:#00ff00\">GREEN HIDDEN</span></p>"
        "<p><hidden><span style=\"color:#00ff00\">GREEN</span></hidden>mark<bookmark/></p>"
        "\r\n<hr>\r\n"));
    const QImage image = render(stories, 1920);
    // The script starts with a heading, so piece 0 is empty and the content is in piece 1.
    const QTextDocument *doc = stories.story(1);
    const QTextBlock heading = doc->begin();
    const QRectF band = bandRect(heading);
    const QRectF lines = doc->documentLayout()->blockBoundingRect(heading);
    const int top = int(stories.storyTop(1));

    // The band: text colour behind the heading, reaching 20 px above and below its lines and
    // 10 px beside them; the heading text in the page colour.
    EXPECT_NEAR(band.top(), lines.top() - 20, 0.5);
    EXPECT_NEAR(band.bottom(), lines.bottom() + 20, 0.5);
    // Ten pixels above the lines is inside the 20 px overhang, where no letter can cover the band.
    EXPECT_EQ(image.pixelColor(int(band.left()) + 2, top + int(lines.top()) - 10),
              QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(int(band.right()) - 2, top + int(lines.top()) + 5),
              QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(int(band.left()) - 2, top + int(lines.top()) + 5), QColor(Qt::white))
        << "the page margin stays page colour";
    EXPECT_GT(count(image, Qt::white, top + int(lines.top()), top + int(lines.bottom()), 0, 600),
              100);

    const QTextBlock presenter = heading.next();
    const QRectF p = doc->documentLayout()->blockBoundingRect(presenter);
    EXPECT_GT(count(image, Qt::red, top + int(p.top()), top + int(p.bottom())), 1000);
    EXPECT_GT(count(image, Qt::white, top + int(p.top()), top + int(p.bottom()), 0, 300), 100);

    // Both hidden texts, the one hidden by class and the one by tag, are coloured pure green, so a
    // single such pixel would give either away.
    EXPECT_EQ(count(image, QColor(0, 255, 0), 0, image.height()), 0) << "hidden text is left out";

    // The hidden paragraph leaves no block behind: the one after the presenter is already the
    // paragraph with the mark.
    const QTextBlock mark = presenter.next();
    ASSERT_EQ(mark.text().left(4), QStringLiteral("mark"));
    const QRectF m = doc->documentLayout()->blockBoundingRect(mark);
    // A range instead of one exact colour, so blended edge pixels count too: (200, 40, 40) passes,
    // black and white do not.
    int reddish = 0;
    for (int y = top + int(m.top()); y < top + int(m.bottom()); ++y)
        for (int x = 0; x < 1920; ++x) {
            const QColor c = image.pixelColor(x, y);
            reddish += c.red() > 120 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_GT(reddish, 20) << "the flag is drawn in red";
    EXPECT_GT(count(image, Qt::black, top + int(m.top()), top + int(m.bottom())), 1500)
        << "the flag's black box after the text";

    // The end bar: 50 px of grey across the page.
    const QTextBlock bar = doc->lastBlock();
    const QRectF b = bandRect(bar);
    EXPECT_EQ(b.height(), 50);
    // The name gives the SVG grey, #808080; Qt::gray is a different colour, (160, 160, 164).
    EXPECT_EQ(image.pixelColor(960, top + int(b.center().y())), QColor("gray"));
}

TEST(StoryDocuments, RightToLeftTextStandsOnTheRight)
{
    StoryDocuments stories;
    stories.setStyle(styleWith(true));
    stories.setWidth(1920);
    stories.setScript(QStringLiteral("<p>abc def</p>"));
    const QImage image = render(stories, 1920);
    // Column 960 is the middle of the page. The text is short enough to fit in the right half, so
    // the left half must not hold one black pixel.
    EXPECT_GT(count(image, Qt::black, 0, image.height(), 960, 1920), 50);
    EXPECT_EQ(count(image, Qt::black, 0, image.height(), 0, 960), 0);
}
