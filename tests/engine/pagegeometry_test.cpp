/*
 * Checks the arithmetic that divides a document into pages and finds headings by their vertical
 * offset. Page counts and ranges are compared with fixed values first, then a sweep through a
 * document tests the rules that must hold at each scroll position. The heading tests share one
 * list, ordered by offset, and cover neighbours, the story in view and the empty list.
 */
#include <engine/pagegeometry.h>

#include <gtest/gtest.h>

using engine::Heading;
using engine::PageRange;

TEST(PageGeometry, PagesAreTheHeightDividedBy8192RoundedUp)
{
    // A fraction of a row past a page edge is enough for another page: 8192.5 gives 2. The largest
    // case is 1e9 / 8192 = 122070.3, so 122071 pages.
    const std::pair<double, int> cases[] = {{0, 0},      {1, 1},     {8192, 1},  {8193, 2},
                                            {8192.5, 2}, {16384, 2}, {16385, 3}, {1e9, 122071}};
    for (const auto &[height, pages] : cases) {
        SCOPED_TRACE(height);
        EXPECT_EQ(engine::pageCount(height), pages);
    }
}

TEST(PageGeometry, VisibleAndActivePages)
{
    struct Case
    {
        const char *what;
        double y1, y2, height;
        PageRange range;
    };
    // The visible numbers fit the frame's edges divided by 8192 and rounded up: 9000 and 10080
    // both give 2. The active range reaches one further on each side, here 1 to 3, but stays
    // within the page indexes, 0 to 6 for a height of 50000.
    const Case cases[] = {
        {"no pages", 0, 1080, 0, {-1, -1, -1, -1}},
        {"top of a long document", 0, 1080, 50000, {0, 1, 0, 2}},
        {"top of a one-page document", 0, 1080, 5000, {0, 1, 0, 0}},
        {"exactly one page", 0, 1080, 8192, {0, 1, 0, 0}},
        {"one row more: two pages", 0, 1080, 8193, {0, 1, 0, 1}},
        {"within the second page", 9000, 10080, 50000, {2, 2, 1, 3}},
        {"across a page edge", 8000, 9080, 50000, {1, 2, 0, 3}},
        {"frame above the document", -2000, -920, 50000, {0, 0, 0, 1}},
        {"stretch below the end starts at the end", 60000, 61080, 50000, {7, 7, 6, 6}},
        {"bottom row at the end", 48920, 50000, 50000, {6, 7, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PageRange range = engine::pageRangeFor(c.y1, c.y2, c.height);
        EXPECT_EQ(range.visibleFirst, c.range.visibleFirst);
        EXPECT_EQ(range.visibleLast, c.range.visibleLast);
        EXPECT_EQ(range.activeFirst, c.range.activeFirst);
        EXPECT_EQ(range.activeLast, c.range.activeLast);
    }
}

TEST(PageGeometry, ActivePagesCoverEveryPageInViewAndOneAfter)
{
    const double height = 100000;
    const int pages = engine::pageCount(height);
    // The step of 997 doesn't divide the page height, so the frame's top falls at many different
    // places within a page.
    for (double top = 0; top < height; top += 997) {
        SCOPED_TRACE(top);
        const PageRange range = engine::pageRangeFor(top, top + 1080, height);
        const int first = int(top / engine::kPageHeight);
        // The last row is height - 1; using the height itself could name a page past the end.
        const int last = int(qMin(top + 1080, height - 1) / engine::kPageHeight);
        EXPECT_LE(range.activeFirst, first);
        EXPECT_GE(range.activeLast, qMin(last + 1, pages - 1));
        // However the frame lies, at most four pages are active.
        EXPECT_LE(range.activeLast - range.activeFirst, 3);
    }
}

namespace {

const QList<Heading> kHeadings = {{"first", 0},     {"second", 5000}, {"twin-a", 9000},
                                  {"twin-b", 9000}, {"", 12000},      {"last", 20000}};

} // namespace

TEST(PageGeometry, HeadingBeforeAndAfter)
{
    struct Case
    {
        double offset, before, after;
    };
    // Both searches are strict: a heading exactly at the offset is neither before nor after it.
    // From 9000 both twins are therefore skipped, giving 5000 and 12000; -1 means there is none.
    const Case cases[] = {
        {-10, -1, 0},          {0, -1, 5000},      {1, 0, 5000},
        {5000, 0, 9000},       {5001, 5000, 9000}, {9000, 5000, 12000},
        {9000.5, 9000, 12000}, {20000, 12000, -1}, {25000, 20000, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(engine::headingBefore(kHeadings, c.offset), c.before);
        EXPECT_EQ(engine::headingAfter(kHeadings, c.offset), c.after);
    }
}

TEST(PageGeometry, StoryInView)
{
    struct Case
    {
        double top;
        const char *id;
    };
    // The first heading inside the frame wins, otherwise the nearest one above it. At 8500 the
    // frame reaches 9580 and holds both twins, so the earlier in the list is taken.
    const Case cases[] = {
        {-2000, "first"}, // the first heading lies below the frame: the first story
        {0, "first"},     {100, "first"},   {4000, "second"}, // second's top is within the frame
        {6000, "second"}, {8500, "twin-a"}, {11500, ""}, // a heading without an id
        {12500, ""},      {19500, "last"},  {30000, "last"}, // every heading above the frame
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(engine::headingInView(kHeadings, c.top, 1080), c.id);
    }
    const QList<Heading> below = {{"a", 3000}, {"b", 7000}};
    EXPECT_EQ(engine::headingInView(below, 0, 1080), "a");
}

TEST(PageGeometry, NoHeadings)
{
    EXPECT_EQ(engine::headingBefore({}, 100), -1);
    EXPECT_EQ(engine::headingAfter({}, 100), -1);
    EXPECT_EQ(engine::headingInView({}, 100, 1080), "");
}
