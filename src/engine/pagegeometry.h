#pragma once

// The arithmetic of the scrolled document: 8192-pixel pages, the pages in view and the pages kept
// as pictures, and the story headings before, after and in view. Pure functions; any thread.
// Document rows grow downward from the document's top; the scroll offset is the row at the
// frame's top edge.

#include <QList>
#include <QString>

namespace engine {

inline constexpr double kPageHeight = 8192.0;
// Page pictures are painted and kept in strips of this many rows, the strips in view first.
inline constexpr double kStripHeight = 512.0;
// How far from the view strips are kept as pictures, and how far from the rows they paint the
// painters keep the layout of stories.
inline constexpr double kKeptRows = kPageHeight;

// The number of pages of a laid-out document: its height divided by the page height, rounded up.
int pageCount(double documentHeight);

// Pages in view and pages kept as pictures; all -1 when the document has no pages.
struct PageRange
{
    int visibleFirst = -1;
    int visibleLast = -1;
    int activeFirst = -1;
    int activeLast = -1;

    bool operator==(const PageRange &) const = default;
};

// The rows y1..y2 (frame top and bottom) give the visible pages as row / 8192 rounded up (row 0 is
// page 0, rows up to 8192 page 1, ...), the stretch first held within the document; the active
// range reaches one page beyond on each side, within the document. It covers every page that
// meets the stretch and at least one page after it when the document has one.
PageRange pageRangeFor(double y1, double y2, double documentHeight);

// A story heading: its id (empty when it has none) and its top row in the document.
struct Heading
{
    QString id;
    double top = 0;
};

// The top of the last heading strictly above the offset; -1 when none. A heading exactly at the
// offset is not before it.
double headingBefore(const QList<Heading> &headings, double offset);
// The top of the first heading strictly below the offset; -1 when none.
double headingAfter(const QList<Heading> &headings, double offset);
// The id of the story in view of a frame whose top edge shows row `top`: the first heading inside
// the frame; else the story that began above it; the first story when all begin below it. Empty
// without headings.
QString headingInView(const QList<Heading> &headings, double top, double frameHeight);

} // namespace engine
