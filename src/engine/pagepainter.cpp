/*
 * Turns a script into strip pictures in three steps: lay out the stories that the rows need, paint
 * them, then drop the layouts far from those rows. setScript must come first, as it sizes the
 * story list and empties the tops. While the tops are empty, each story's place follows from the
 * one before it; once they are set, a binary search finds the first story directly. Both ways fill
 * the same story list, which paintStrip reads without changing it.
 */
#include "pagepainter.h"

#include "pagegeometry.h"

#include <script/scriptgeometry.h>
#include <script/storydocuments.h>

#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace engine {

PagePainter::~PagePainter() = default;

void PagePainter::setScript(const PageScript &script)
{
    m_script = script;
    m_style = script::ScriptStyle::fromCss(script.css);
    m_pieces = scriptPieces(script.html);
    m_stories.clear();
    m_stories.resize(size_t(m_pieces.size()));
    m_tops.clear();
    m_inOrder = 0;
}

void PagePainter::setStoryTops(int generation, const std::vector<double> &tops)
{
    // One more top than stories is required because layOut reads entry i + 1 as the end of story
    // i.
    if (generation == m_script.generation && tops.size() == m_stories.size() + 1)
        m_tops = tops;
}

// Strip 3 covers rows 1536 to 2048; each call emits one answer, with or without a picture.
void PagePainter::paint(int generation, int strip)
{
    // A request for a script that has been replaced is answered without a picture, so that the
    // owner never waits for it.
    Q_EMIT painted(generation, strip,
                   generation == m_script.generation
                       ? paintRows(strip * kStripHeight, int(kStripHeight))
                       : QImage());
}

void PagePainter::layOut(double top, double bottom)
{
    if (m_tops.empty()) {
        while (m_inOrder < m_stories.size()) {
            // Stories above the wanted rows are laid out too, since their heights decide where the
            // next one starts.
            const LaidStory *previous = m_inOrder == 0 ? nullptr : &m_stories[m_inOrder - 1];
            const double storyTop = previous ? previous->top + previous->height : 0;
            if (storyTop >= bottom)
                break;
            layOutStoryAt(m_inOrder++, storyTop);
        }
        // Stories placed already whose layout was dropped since.
        for (size_t i = 0; i < m_inOrder; ++i) {
            const LaidStory &story = m_stories[i];
            if (!story.doc && story.top < bottom && story.top + story.height > top)
                layOutStoryAt(i, story.top);
        }
        return;
    }
    // The first story that ends below Top, then on while the stories start above Bottom.
    const auto firstEnd = std::upper_bound(m_tops.begin() + 1, m_tops.end(), top);
    // The search skips the first top, so it finds a story's end, and stepping back one gives that
    // story: with tops 0, 500, 900 and row 500 it finds 900, hence story 1. A row at or past the
    // script's height gives an index equal to the story count, and nothing is laid out.
    for (size_t i = size_t(firstEnd - m_tops.begin()) - 1;
         i < m_stories.size() && m_tops[i] < bottom; ++i) {
        if (!m_stories[i].doc)
            layOutStoryAt(i, m_tops[i]);
    }
}

void PagePainter::layOutStoryAt(size_t index, double top)
{
    const qsizetype i = qsizetype(index);
    m_stories[index] = layOutStory(m_pieces[i], m_style, m_script.width, storyEnds(m_pieces, i));
    // The assignment above replaces the whole entry, so the place has to be set after it.
    m_stories[index].top = top;
}

void PagePainter::dropFarStories(double top, double bottom)
{
    for (LaidStory &story : m_stories) {
        // Only the document goes; top and height stay, because layOut stacks later stories on them
        // and uses them to see when a dropped story is needed again.
        if (story.doc
            && (story.top + story.height < top - kKeptRows || story.top > bottom + kKeptRows))
            story.doc.reset();
    }
}

int PagePainter::laidOutStories() const
{
    return int(std::count_if(m_stories.begin(), m_stories.end(),
                             [](const LaidStory &story) { return bool(story.doc); }));
}

QImage PagePainter::paintRows(double top, int height)
{
    layOut(top, top + height);
    QImage picture = paintStrip(m_stories, m_style, m_script.width, m_script.mirrored, top, height);
    dropFarStories(top, top + height);
    return picture;
}

QImage paintStrip(const std::vector<LaidStory> &stories, const script::ScriptStyle &style,
                  double width, bool mirrored, double top, int height)
{
    const int pixels = qMax(1, int(std::ceil(width)));
    const QColor pageColour = style.pageColor();
    const bool opaque = pageColour.isValid() && pageColour.alpha() == 255;
    QImage picture(pixels, height,
                   opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(opaque ? pageColour : QColor(Qt::transparent));
    QPainter painter(&picture);
    if (mirrored) {
        painter.translate(pixels, 0);
        painter.scale(-1, 1);
    }
    for (const LaidStory &story : stories) {
        if (!story.doc || story.empty || story.top + story.height <= top
            || story.top >= top + height)
            continue;
        painter.save();
        // Moves the origin to the story's top: for a strip at row 1024 and a story at 1000 that is
        // -24, and the clip starts at story row 24.
        painter.translate(0, story.top - top);
        const QRectF clip(0, top - story.top, width, height);
        script::paintDocument(&painter, story.doc.get(),
                              clip.intersected(QRectF(0, 0, width, story.height)));
        painter.restore();
    }
    return picture;
}

} // namespace engine
