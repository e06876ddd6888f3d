/*
 * Turns document rows into page numbers and finds headings by walking the list from its start; the
 * walks stop early, so the headings must come in ascending order of their tops.
 */
#include "pagegeometry.h"

#include <cmath>

namespace engine {

int pageCount(double documentHeight)
{
    if (!(documentHeight > 0))
        return 0;
    return int(std::ceil(documentHeight / kPageHeight));
}

PageRange pageRangeFor(double y1, double y2, double documentHeight)
{
    const int pages = pageCount(documentHeight);
    if (pages == 0)
        return {};
    // The return above leaves a height greater than zero, as qBound needs for its limits; a y2
    // smaller than y1 collapses the stretch to the single row a.
    const double a = qBound(0.0, y1, documentHeight);
    const double b = qMin(qMax(a, y2), documentHeight);
    PageRange range;
    range.visibleFirst = int(std::ceil(a / kPageHeight));
    range.visibleLast = int(std::ceil(b / kPageHeight));
    range.activeFirst = qMax(range.visibleFirst - 1, 0);
    // 20000 rows make 3 pages, so a frame at rows 0..1080 gives visible 0..1 and active 0..2.
    range.activeLast = qMin(range.visibleLast + 1, pages - 1);
    return range;
}

double headingBefore(const QList<Heading> &headings, double offset)
{
    double result = -1;
    for (const Heading &heading : headings) {
        if (!(offset > heading.top))
            break;
        result = heading.top;
    }
    return result;
}

double headingAfter(const QList<Heading> &headings, double offset)
{
    for (const Heading &heading : headings) {
        if (heading.top > offset)
            return heading.top;
    }
    return -1;
}

QString headingInView(const QList<Heading> &headings, double top, double frameHeight)
{
    const double bottom = top + frameHeight;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const Heading &heading = headings[i];
        if (top <= heading.top && heading.top <= bottom)
            return heading.id;
        // No earlier heading lay in the frame, so the story before this one fills it.
        if (heading.top > bottom)
            return headings[i > 0 ? i - 1 : 0].id;
        if (i == headings.size() - 1 && top > heading.top)
            return heading.id;
    }
    return {};
}

} // namespace engine
