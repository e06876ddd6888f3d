#include "pagepainter.h"

#include "pagegeometry.h"

#include <script/scriptgeometry.h>
#include <script/scriptreader.h>
#include <script/storydocuments.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace engine {

PagePainter::~PagePainter() = default;

void PagePainter::setScript(const PageScript &script)
{
    m_script = script;
    m_style = script::ScriptStyle::fromCss(script.css);
    m_pieces = script::splitStories(script.html);
    m_firstIsEmpty = m_pieces.size() > 1 && m_pieces[0].trimmed().isEmpty();
    m_stories.clear();
}

void PagePainter::paint(int generation, int page)
{
    if (generation != m_script.generation)
        return;
    Q_EMIT painted(generation, page, paintPage(page));
}

// Each story is read, margined and stacked as script::StoryDocuments does it: only the script's
// first story keeps the top page margin and only its last the bottom one; the frame holds the top
// margin of a story's first block, which Qt would drop.
void PagePainter::layOutTo(double row)
{
    while (m_stories.size() < size_t(m_pieces.size())) {
        const double top = m_stories.empty() ? 0 : m_stories.back().top + m_stories.back().height;
        if (top >= row)
            return;
        const qsizetype i = qsizetype(m_stories.size());
        const QString &html = m_pieces[i];
        Story story;
        story.doc = std::make_unique<QTextDocument>();
        script::ReadOptions options;
        options.dropHidden = true;
        script::readScript(story.doc.get(), html, m_style, options);
        story.empty = html.trimmed().isEmpty();
        const bool first = i == (m_firstIsEmpty ? 1 : 0);
        const bool last = i == m_pieces.size() - 1;
        QTextFrameFormat frame = story.doc->rootFrame()->frameFormat();
        const qreal firstMargin = story.doc->begin().blockFormat().topMargin();
        frame.setTopMargin((first ? frame.topMargin() : 0) + firstMargin);
        if (!last)
            frame.setBottomMargin(0);
        story.doc->rootFrame()->setFrameFormat(frame);
        story.doc->setTextWidth(m_script.width);
        story.height = story.empty ? 0 : story.doc->documentLayout()->documentSize().height();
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
    for (const Story &story : m_stories) {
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
