#include "talllayout.h"

#include <script/inlinedocument.h>
#include <script/scriptobjects.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QThread>
#include <QTimer>

#include <climits>
#include <cmath>

namespace studio {

namespace {

// Qt's layout keeps lengths in 1/64 px, cut toward zero: the same cut places blocks and lines
// exactly where Qt's layout places them.
qreal fixed(qreal v)
{
    return std::trunc(v * 64) / 64;
}

// How far a line advances, how far its box reaches and how far it sits above where it starts,
// as Qt's layout measures them for the block's line height.
struct LineMetrics
{
    qreal advance = 0;
    qreal bottom = 0;
    qreal adjustment = 0;
};

LineMetrics lineMetrics(const QTextBlockFormat &format, const QTextLine &line)
{
    LineMetrics m;
    const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
    m.advance = fixed(format.lineHeight(raw, 1));
    m.bottom = fixed(format.lineHeight(line.height(), 1));
    switch (format.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        // Four fifths of the height above the base line, in whole 1/64 px.
        m.adjustment = fixed(line.ascent() + qMax<qreal>(line.leading(), 0))
            - std::trunc(m.advance * 64 * 4 / 5) / 64;
        break;
    case QTextBlockFormat::MinimumHeight:
        m.adjustment = fixed(line.height()) - m.advance;
        break;
    default:
        break;
    }
    return m;
}

} // namespace

void useTallLayout(QTextDocument *doc)
{
    doc->setDocumentLayout(new TallDocumentLayout(doc));
    script::registerScriptObjects(doc);
    script::registerInlineImages(doc);
}

TallDocumentLayout::TallDocumentLayout(QTextDocument *doc)
    : QAbstractTextDocumentLayout(doc)
{ }

TallDocumentLayout::Page TallDocumentLayout::page() const
{
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    const qreal edge = fixed(f.border()) + fixed(f.padding());
    Page p;
    p.left = fixed(f.leftMargin()) + edge;
    const qreal width = document()->pageSize().width();
    p.right = width < 0 ? qreal(INT_MAX) : fixed(width) - fixed(f.rightMargin()) - edge;
    p.top = fixed(f.topMargin()) + edge;
    p.below = edge + fixed(f.bottomMargin());
    return p;
}

qreal TallDocumentLayout::blockIndent(const QTextBlockFormat &format) const
{
    qreal indent = format.indent();
    if (const auto *list = qobject_cast<QTextList *>(document()->objectForFormat(format)))
        indent += list->format().indent();
    return indent == 0 ? 0 : fixed(indent * document()->indentWidth());
}

qreal TallDocumentLayout::layoutBlock(const QTextBlock &block, qreal top, const Page &page)
{
    QTextLayout *tl = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    const qreal indent = blockIndent(format);
    const qreal leftMargin = fixed(format.leftMargin()) + (dir == Qt::RightToLeft ? 0 : indent);
    const qreal rightMargin = fixed(format.rightMargin()) + (dir == Qt::RightToLeft ? indent : 0);
    tl->setPosition(QPointF(page.left, top));

    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(dir);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = option.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(QStyle::visualAlignment(dir, align));
    if (format.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    tl->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    // Line positions count from the block's layout position, the text's left edge.
    const qreal l = leftMargin;
    const qreal r = page.right - page.left - rightMargin;
    qreal y = 0;
    qreal bottom = 0;
    bool firstLine = true;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qreal left = l;
        qreal right = r;
        if (firstLine) {
            const qreal textIndent = fixed(format.textIndent());
            if (dir == Qt::LeftToRight)
                left += textIndent;
            else
                right -= textIndent;
            firstLine = false;
        }
        line.setLineWidth(right - left);
        // A word wider than the line: broken anywhere when the text option allows it, else the
        // line as wide as the word.
        if (fixed(line.naturalTextWidth()) > right - left) {
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                tl->setTextOption(option);
            }
            line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), right - left));
            if (wordOrAnywhere) {
                option.setWrapMode(QTextOption::WordWrap);
                tl->setTextOption(option);
            }
        }
        const LineMetrics m = lineMetrics(format, line);
        line.setPosition(QPointF(left, y - m.adjustment));
        m_widest = qMax(m_widest, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
        bottom = y + m.bottom;
        y += m.advance;
    }
    tl->endLayout();
    return top + qMax(y, bottom);
}

qreal TallDocumentLayout::blockAdvance(const QTextBlock &block)
{
    const QTextLayout *tl = block.layout();
    if (!tl || tl->lineCount() == 0)
        return 0;
    const QTextLine last = tl->lineAt(tl->lineCount() - 1);
    const LineMetrics m = lineMetrics(block.blockFormat(), last);
    const qreal y = last.y() + m.adjustment;
    return qMax(y + m.advance, y + m.bottom);
}

int TallDocumentLayout::layoutBlocks(int from, int dirtyEnd, bool everything,
                                     const QDeadlineTimer &deadline)
{
    QTextDocument *doc = document();
    const Page p = page();
    if (everything)
        m_widest = 0;
    QTextBlock b = everything ? doc->begin() : doc->findBlock(from);
    if (!b.isValid())
        b = doc->lastBlock();
    qreal y = p.top;
    QTextBlockFormat previous;
    bool hasPrevious = false;
    if (const QTextBlock before = b.previous(); before.isValid()) {
        y = before.layout()->position().y() + (before.isVisible() ? blockAdvance(before) : 0);
        previous = before.blockFormat();
        hasPrevious = true;
    }
    bool first = true;
    for (; b.isValid(); b = b.next()) {
        QTextLayout *tl = b.layout();
        const QTextBlockFormat format = b.blockFormat();
        const bool dirty = everything || first || b.position() < dirtyEnd || tl->lineCount() == 0;
        // A hidden block takes no room; its margin below still meets the next one's.
        const qreal top = !b.isVisible() || !hasPrevious
            ? y
            : y + fixed(qMax(format.topMargin(), previous.bottomMargin()));
        // Past the change, or out of time: this block and every one after it move by the same
        // amount (out of time, they keep their lines until they are laid out).
        const bool stop = !dirty || (!first && deadline.hasExpired());
        first = false;
        if (stop) {
            const qreal delta = top - tl->position().y();
            if (delta != 0) {
                for (QTextBlock rest = b; rest.isValid(); rest = rest.next()) {
                    QTextLayout *moved = rest.layout();
                    moved->setPosition(moved->position() + QPointF(0, delta));
                }
                m_bottom += delta;
            }
            return dirty ? b.position() : -1;
        }
        if (!b.isVisible()) {
            tl->clearLayout();
            tl->setPosition(QPointF(p.left, y));
        } else {
            y = layoutBlock(b, top, p);
        }
        previous = format;
        hasPrevious = true;
    }
    m_bottom = y;
    return -1;
}

void TallDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const QSizeF pageSize = doc->pageSize();
    if (pageSize.isNull()) {
        m_laidOut = false; // Qt's layout lays nothing out either until there is a page
        m_resumeAt = -1;
        return;
    }
    const QSizeF before = documentSize();
    const bool newWidth = m_laidOut && pageSize.width() != m_width;
    const bool everything = !m_laidOut || newWidth
        || (from == 0 && charsRemoved == 0 && charsAdded >= doc->characterCount());
    m_width = pageSize.width();
    // A new width (a resize, a zoom) lays every block out again: on the window's thread, in
    // steps between which the window answers, from the top.
    if (newWidth && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        m_widest = 0;
        m_resumeAt = 0;
        layoutStep(before);
        return;
    }
    if (m_resumeAt >= 0 && !everything) {
        // An edit while the blocks are laid out again: the rest first, at once, from where the
        // edit moved it.
        if (from < m_resumeAt)
            m_resumeAt = qMax(from, m_resumeAt + charsAdded - charsRemoved);
        layoutBlocks(m_resumeAt, INT_MAX, false);
    }
    m_resumeAt = -1;
    const QTextBlock changed = doc->findBlock(from);
    const QTextBlock above = changed.isValid() ? changed.previous() : QTextBlock();
    layoutBlocks(from, from + charsAdded, everything);
    m_laidOut = true;
    // Everything from the end of the block above the change down may have moved.
    const qreal top = everything || !above.isValid()
        ? 0
        : above.layout()->position().y() + (above.isVisible() ? blockAdvance(above) : 0);
    Q_EMIT update(QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
    const QSizeF after = documentSize();
    if (after != before)
        Q_EMIT documentSizeChanged(after);
}

void TallDocumentLayout::layoutStep(const QSizeF &before)
{
    const int from = m_resumeAt;
    m_resumeAt = layoutBlocks(from, INT_MAX, from == 0, QDeadlineTimer(kStepMs));
    if (m_resumeAt >= 0)
        QTimer::singleShot(0, this, [this] {
            if (m_resumeAt >= 0)
                layoutStep(documentSize());
        });
    const qreal top = from == 0 ? 0 : document()->findBlock(from).layout()->position().y();
    Q_EMIT update(QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
    const QSizeF after = documentSize();
    if (after != before)
        Q_EMIT documentSizeChanged(after);
}

bool TallDocumentLayout::isLaidOutWhole() const
{
    return m_laidOut && m_resumeAt < 0;
}

QSizeF TallDocumentLayout::documentSize() const
{
    if (!m_laidOut)
        return {};
    // As wide as the page, or as its widest line and the margins around it.
    const Page p = page();
    const qreal width = qMax<qreal>(0, m_width);
    return QSizeF(qMax(width, m_widest + width - (p.right - p.left)), m_bottom + p.below);
}

int TallDocumentLayout::pageCount() const
{
    return 1; // the editor shows one long page
}

QRectF TallDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!m_laidOut || !block.isValid() || !block.isVisible())
        return {};
    const QTextLayout *tl = block.layout();
    QRectF rect = tl->boundingRect();
    rect.moveTopLeft(tl->position());
    return rect;
}

QRectF TallDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (!m_laidOut)
        return {};
    if (frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    const Page p = page();
    const QTextBlock first = document()->findBlock(frame->firstPosition());
    const QTextBlock last = document()->findBlock(frame->lastPosition());
    const qreal top = first.layout()->position().y();
    const qreal bottom
        = last.layout()->position().y() + (last.isVisible() ? blockAdvance(last) : 0);
    return QRectF(p.left, top, p.right - p.left, bottom - top);
}

QTextBlock TallDocumentLayout::blockAt(qreal y) const
{
    const QTextDocument *doc = document();
    // Block tops only grow down the document (a hidden block sits where the next one's margin
    // starts): the last block starting at or above y.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (doc->findBlockByNumber(middle).layout()->position().y() <= y)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock found = doc->findBlockByNumber(low);
    for (QTextBlock b = found; b.isValid(); b = b.previous())
        if (b.isVisible())
            return b;
    for (QTextBlock b = found; b.isValid(); b = b.next())
        if (b.isVisible())
            return b;
    return {};
}

int TallDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    // As Qt's layout hits: a point below a block's lines and above the next block's is the next
    // block's start; one beside a line or in the space between lines is the nearest place on the
    // line, or the end of the line above; only a point on a line's text is an exact hit.
    const QTextBlock block = m_laidOut ? blockAt(point.y()) : QTextBlock();
    const QTextLayout *tl = block.isValid() ? block.layout() : nullptr;
    if (!tl || tl->lineCount() == 0)
        return accuracy == Qt::ExactHit ? -1 : 0;
    const int last = document()->characterCount() - 1;
    const QPointF at = point - tl->position();
    if (at.y() > tl->boundingRect().bottom())
        return accuracy == Qt::ExactHit ? -1 : qMin(last, block.position() + block.length());
    // The last line starting at or above the point.
    int low = 0;
    int high = tl->lineCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (tl->lineAt(middle).naturalTextRect().top() <= at.y())
            low = middle;
        else
            high = middle - 1;
    }
    const QTextLine line = tl->lineAt(low);
    const QRectF r = line.naturalTextRect();
    bool exact = false;
    int offset = 0;
    if (r.top() > at.y()) {
        offset = 0; // above the first line
    } else if (r.bottom() <= at.y()) {
        offset = line.textStart() + line.textLength();
    } else {
        exact = r.left() <= at.x() && r.right() >= at.x();
        offset = line.xToCursor(at.x(),
                                accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                         : QTextLine::CursorBetweenCharacters);
    }
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    return qBound(0, block.position() + offset, last);
}

void TallDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (!m_laidOut)
        return;
    const QRectF whole(QPointF(0, 0), documentSize());
    const QRectF clip = context.clip.isValid() ? context.clip : whole;
    const QBrush page = document()->rootFrame()->frameFormat().background();
    if (page.style() != Qt::NoBrush)
        painter->fillRect(clip.intersected(whole), page);
    QTextBlock b = blockAt(clip.top());
    if (b.previous().isValid())
        b = b.previous(); // its selection or glyphs may reach into the clip
    for (; b.isValid(); b = b.next()) {
        if (!b.isVisible())
            continue;
        const QRectF r = blockBoundingRect(b);
        if (r.top() > clip.bottom())
            break;
        drawBlock(painter, context, b);
    }
}

void TallDocumentLayout::drawBlock(QPainter *painter, const PaintContext &context,
                                   const QTextBlock &block) const
{
    const QTextLayout *tl = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const int start = block.position();
    const int length = block.length();
    // The block is drawn with the painter moved to its position and the layout told it stands
    // at the origin: the painter's transformation keeps positions in double precision, where
    // Qt's text drawing would cut them to 1/64 px in 32 bits.
    const QPointF at = tl->position();
    painter->save();
    painter->translate(at);
    // Qt's layout clips what a block draws (a selection's paragraph end too) to the page's text
    // width.
    const Page p = page();
    QRectF clip(p.left, at.y() - qreal(INT_MAX) / 2, p.right - p.left, qreal(INT_MAX));
    if (context.clip.isValid())
        clip &= context.clip;
    clip.translate(-at);
    QRectF box = tl->boundingRect();
    box.moveTopLeft(QPointF(0, 0));
    const QBrush background = format.background();
    if (background.style() != Qt::NoBrush)
        painter->fillRect(box, background);

    QList<QTextLayout::FormatRange> selections;
    for (const Selection &s : context.selections) {
        const int selStart = s.cursor.selectionStart() - start;
        const int selEnd = s.cursor.selectionEnd() - start;
        if (selStart < length && selEnd > 0 && selEnd > selStart) {
            selections.append({selStart, selEnd - selStart, s.format});
        } else if (!s.cursor.hasSelection() && s.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(s.cursor.position())) {
            // A full-width selection needs only a position: it marks the line there.
            const QTextLine line = tl->lineForTextPosition(s.cursor.position() - start);
            QTextLayout::FormatRange o {line.textStart(), line.textLength(), s.format};
            if (o.start + o.length == length - 1)
                ++o.length; // with the paragraph end
            selections.append(o);
        }
    }
    painter->setPen(context.palette.color(QPalette::Text));
    drawListMarker(painter, block);
    tl->draw(painter, -at, selections, clip);
    if (context.cursorPosition >= start && context.cursorPosition < start + length)
        tl->drawCursor(painter, -at, context.cursorPosition - start, 1);
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
                                .value(box.width());
        painter->setPen(context.palette.color(QPalette::Dark));
        const qreal y = length == 1 ? box.center().y() : box.bottom();
        const qreal middle = box.center().x();
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->restore();
}

void TallDocumentLayout::drawListMarker(QPainter *painter, const QTextBlock &block) const
{
    QTextList *list = block.textList();
    const QTextLayout *tl = block.layout();
    if (!list || tl->lineCount() == 0)
        return;
    const QTextLine line = tl->lineAt(0);
    // The marker takes the font of the item's first characters.
    QTextCharFormat charFormat;
    charFormat.setFont(document()->defaultFont()); // every property set, so the painter keeps them
    charFormat.merge(block.charFormat());
    if (const QTextBlock::iterator it = block.begin(); !it.atEnd())
        charFormat.merge(it.fragment().charFormat());
    const QFont font = charFormat.font();
    const QFontMetricsF metrics(font);
    const bool rtl = block.textDirection() == Qt::RightToLeft;
    const qreal baseline = line.y() + line.ascent();
    const qreal gap = metrics.horizontalAdvance(QLatin1Char(' '));
    // The marker stands in the indent before the line's text.
    const qreal textStart = rtl ? line.x() + line.width() : line.x();
    painter->save();
    if (charFormat.hasProperty(QTextFormat::ForegroundBrush))
        painter->setPen(charFormat.foreground().color());
    const QTextListFormat::Style style = list->format().style();
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare) {
        const qreal size = metrics.ascent() / 2.8;
        const qreal x = rtl ? textStart + gap : textStart - gap - size;
        const QRectF mark(x, baseline - metrics.xHeight() * 0.6 - size / 2, size, size);
        painter->setRenderHint(QPainter::Antialiasing);
        if (style == QTextListFormat::ListSquare) {
            painter->fillRect(mark, painter->pen().color());
        } else {
            painter->setBrush(style == QTextListFormat::ListDisc ? painter->pen().color()
                                                                 : QColor(Qt::transparent));
            painter->drawEllipse(mark);
        }
    } else {
        const QString text = list->itemText(block);
        const qreal width = metrics.horizontalAdvance(text);
        const qreal x = rtl ? textStart + gap : textStart - gap - width;
        painter->setFont(font);
        painter->drawText(QPointF(x, baseline), text);
    }
    painter->restore();
}

} // namespace studio
