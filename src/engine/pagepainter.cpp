#include "pagepainter.h"

#include <QPainter>

#include <cmath>

namespace engine {

PagePainter::~PagePainter() = default;

void PagePainter::setScript(const PageScript &script)
{
    m_script = script;
    m_stories.clear();
    m_stories.resize(size_t(script.stories.size()));
}

void PagePainter::paint(int generation, int page)
{
    if (generation != m_script.generation)
        return;
    Q_EMIT painted(generation, page, paintPage(m_script, m_stories, page));
}

QImage PagePainter::paintPage(const PageScript &script,
                              std::vector<std::unique_ptr<StoryDocument>> &stories, int page)
{
    const int width = qMax(1, int(std::ceil(script.width)));
    QImage picture(width, int(kPageHeight), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const double pageTop = page * kPageHeight;
    const double pageBottom = pageTop + kPageHeight;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qsizetype count = script.stories.size();
    for (qsizetype i = 0; i < count; ++i) {
        const double top = script.offsets.value(i);
        const double bottom = top + script.heights.value(i);
        if (bottom <= pageTop || top >= pageBottom)
            continue;
        std::unique_ptr<StoryDocument> &story = stories[size_t(i)];
        if (!story)
            story = layoutStory(script.stories[i], script.css, script.width,
                                {i == 0, i == count - 1});
        painter.save();
        painter.translate(0, top - pageTop);
        const double clipTop = qMax(0.0, pageTop - top);
        painter.setClipRect(QRectF(0, clipTop, width, kPageHeight));
        paintStory(painter, *story, QRectF(0, clipTop, width, kPageHeight));
        painter.restore();
    }
    return picture;
}

} // namespace engine
