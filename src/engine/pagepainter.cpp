#include "pagepainter.h"

#include "pagegeometry.h"

#include <script/scriptgeometry.h>
#include <script/storydocuments.h>

#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace engine {

void cacheLargeGlyphs()
{
    if (qEnvironmentVariableIsEmpty("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "512");
}

PagePainter::~PagePainter() = default;

void PagePainter::setScript(const PageScript &script)
{
    m_script = script;
    m_style = script::ScriptStyle::fromCss(script.css);
    m_pieces = script::splitStories(script.html);
    m_stories.clear();
}

void PagePainter::paint(int generation, int page)
{
    // A request for a script that has been replaced is answered without a picture, so that the
    // owner never waits for it.
    Q_EMIT painted(generation, page,
                   generation == m_script.generation ? paintPage(page) : QImage());
}

void PagePainter::layOutTo(double row)
{
    while (m_stories.size() < size_t(m_pieces.size())) {
        const double top = m_stories.empty() ? 0 : m_stories.back().top + m_stories.back().height;
        if (top >= row)
            return;
        const qsizetype i = qsizetype(m_stories.size());
        LaidStory story = layOutStory(m_pieces[i], m_style, m_script.width, storyEnds(m_pieces, i));
        story.top = top;
        m_stories.push_back(std::move(story));
    }
}

QImage PagePainter::paintPage(int page)
{
    const double top = page * kPageHeight;
    layOutTo(top + kPageHeight);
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
        if (story.empty || story.top + story.height <= top || story.top >= top + kPageHeight)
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
