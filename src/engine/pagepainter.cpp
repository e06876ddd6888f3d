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
    m_pieces = script::splitStories(script.html);
    m_stories.clear();
    m_stories.resize(size_t(m_pieces.size()));
    m_tops.clear();
    m_inOrder = 0;
}

void PagePainter::setStoryTops(int generation, const std::vector<double> &tops)
{
    if (generation == m_script.generation && tops.size() == m_stories.size() + 1)
        m_tops = tops;
}

void PagePainter::paint(int generation, int page)
{
    // A request for a script that has been replaced is answered without a picture, so that the
    // owner never waits for it.
    Q_EMIT painted(generation, page,
                   generation == m_script.generation ? paintPage(page) : QImage());
}

void PagePainter::layOut(double top, double bottom)
{
    if (m_tops.empty()) {
        while (m_inOrder < m_stories.size()) {
            const LaidStory *previous = m_inOrder == 0 ? nullptr : &m_stories[m_inOrder - 1];
            const double storyTop = previous ? previous->top + previous->height : 0;
            if (storyTop >= bottom)
                return;
            layOutStoryAt(m_inOrder++, storyTop);
        }
        return;
    }
    // The first story that ends below Top, then on while the stories start above Bottom.
    const auto firstEnd = std::upper_bound(m_tops.begin() + 1, m_tops.end(), top);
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
    m_stories[index].top = top;
}

QImage PagePainter::paintPage(int page)
{
    const double top = page * kPageHeight;
    layOut(top, top + kPageHeight);
    const int width = qMax(1, int(std::ceil(m_script.width)));
    const QColor pageColour = m_style.pageColor();
    const bool opaque = pageColour.isValid() && pageColour.alpha() == 255;
    QImage picture(width, int(kPageHeight),
                   opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.fill(opaque ? pageColour : QColor(Qt::transparent));
    QPainter painter(&picture);
    if (m_script.mirrored) {
        painter.translate(width, 0);
        painter.scale(-1, 1);
    }
    for (const LaidStory &story : m_stories) {
        if (!story.doc || story.empty || story.top + story.height <= top
            || story.top >= top + kPageHeight)
            continue;
        painter.save();
        painter.translate(0, story.top - top);
        const QRectF clip(0, top - story.top, m_script.width, kPageHeight);
        script::paintDocument(&painter, story.doc.get(),
                              clip.intersected(QRectF(0, 0, m_script.width, story.height)));
        painter.restore();
    }
    return picture;
}

} // namespace engine
