/*
 * Finds where things lie in the laid-out document and paints it, in the layout's own coordinates.
 * The searches walk the blocks in order and stop at the first match, then blockTop or positionTop
 * turns it into a height. blockTop and bandRect use the same padding, so the top reported for a
 * heading is the upper edge of its painted band.
 */
#include "scriptgeometry.h"

#include <script/element.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace script {

namespace {

QList<qreal> padding(const QTextBlock &block)
{
    const QList<qreal> p = block.blockFormat().property(BandPadding).value<QList<qreal>>();
    // Callers index all four sides, so a missing or incomplete list becomes zeros.
    return p.size() == 4 ? p : QList<qreal> {0, 0, 0, 0};
}

} // namespace

qreal blockTop(const QTextBlock &block)
{
    const QTextDocument *doc = block.document();
    const QRectF r = doc->documentLayout()->blockBoundingRect(block);
    // A block at 100 with a top padding of 8 starts at 92.
    return r.top() - padding(block)[1];
}

qreal positionTop(const QTextDocument *doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return -1;
    const QRectF r = doc->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    // A line's y counts from its block's top: a block at 200 and a line at 48 give 248. Without a
    // line for the position, the block's top stands in.
    return line.isValid() ? r.top() + line.y() : r.top();
}

std::optional<int> findPrompterCursor(const QTextDocument *doc)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Inline objects occupy this character in the text, so blocks without it need no walk
        // through their fragments.
        if (!b.text().contains(QChar::ObjectReplacementCharacter))
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == EmptyElementObject
                && Element::decode(f.stringProperty(EmptyElement)).is(u"promptercursor"))
                return it.fragment().position();
        }
    }
    return std::nullopt;
}

// The id must not be empty, because an element without one reads as empty and would match. Values
// compare with letter case.
qreal elementTop(const QTextDocument *doc, const QString &id)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Block elements come before the inline elements inside them.
        for (const Element &e : blockElements(b.blockFormat()))
            if (e.attribute(u"id") == id)
                return blockTop(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QList<Element> elements = inlineElements(f);
            // An empty element is stored in a property of its own, not in the inline list around
            // it.
            if (f.objectType() == EmptyElementObject)
                elements.append(Element::decode(f.stringProperty(EmptyElement)));
            for (const Element &e : elements)
                if (e.attribute(u"id") == id)
                    return positionTop(doc, it.fragment().position());
        }
    }
    return -1;
}

QRectF bandRect(const QTextBlock &block)
{
    const QTextBlockFormat bf = block.blockFormat();
    if (!bf.hasProperty(BandColor))
        return {};
    const QRectF r = block.document()->documentLayout()->blockBoundingRect(block);
    const QList<qreal> p = padding(block);
    // The block's margins hold the band's padding: the band reaches that far around the lines.
    // (The bounding rectangle starts at the frame's edge but is as wide as the lines.)
    const qreal height = bf.hasProperty(BandHeight) ? bf.doubleProperty(BandHeight) : r.height();
    return QRectF(r.left() + bf.leftMargin() - p[0], r.top() - p[1], r.width() + p[0] + p[2],
                  height + p[1] + p[3]);
}

void paintDocument(QPainter *painter, QTextDocument *doc, const QRectF &clip)
{
    // Page, bands and text are painted in this order, each over the one before. Without a page
    // colour the painter's background stays.
    const QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    const QColor page = frame.colorProperty(PageColor);
    if (page.isValid())
        painter->fillRect(clip, page);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.blockFormat().hasProperty(BandColor))
            continue;
        const QRectF band = bandRect(b);
        // A band that meets the clip is filled whole, even where it reaches beyond it.
        if (band.intersects(clip))
            painter->fillRect(band, b.blockFormat().colorProperty(BandColor));
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    const QColor text = frame.colorProperty(TextColor);
    // Sets the colour of text whose format names none.
    if (text.isValid())
        context.palette.setColor(QPalette::Text, text);
    doc->documentLayout()->draw(painter, context);
}

} // namespace script
