#include "linepictures.h"

#include <script/scriptgeometry.h>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace studio {

namespace {

// A strip is drawn with the lines whose rectangles reach into its line's range. The range starts
// a little below the line's top and ends a little above the next line's top, so the lines before
// and after it, which touch it, are left out (Qt's layout draws every line touching the rectangle
// it is given; its positions are in 1/64 units).
constexpr qreal kEdge = 1.0 / 32;
// How far a line may reach past a strip's range and still count in its key (less than kEdge).
constexpr qreal kSlack = 1.0 / 128;
// The width of the pieces a strip of large glyphs is drawn in, in device pixels.
constexpr int kPieceWidth = 300;
// How far past its line a selection is filled (Qt rounds it to whole document units).
constexpr qreal kSelectionReach = 2;

// Appends values to a key as raw bytes.
class Key
{
public:
    void add(qreal v) { m_bytes.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void add(int v) { m_bytes.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void add(bool v) { m_bytes.append(v ? '\1' : '\0'); }
    void add(const QString &s)
    {
        add(int(s.size()));
        m_bytes.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    }
    void add(const QColor &c) { add(c.isValid() ? int(c.rgba()) : -1); }
    void add(const QRectF &r, qreal top)
    {
        add(r.x());
        add(r.y() - top);
        add(r.width());
        add(r.height());
    }
    void add(const QByteArray &b)
    {
        add(int(b.size()));
        m_bytes.append(b);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Whether the order of a block's characters on screen may depend on text outside one line: any
// right-to-left or explicitly embedded character makes the whole paragraph's text count.
bool needsWholeParagraph(const QTextBlock &block, const QString &text)
{
    if (block.textDirection() == Qt::RightToLeft)
        return true;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
        case QChar::DirB:
        case QChar::DirS:
        case QChar::DirBN:
        case QChar::DirNSM:
            break;
        default:
            return true;
        }
    }
    return false;
}

// The formats over [from, to) of a block, relative to from (only the parts inside the range:
// typing beyond it lengthens a fragment without changing the range).
void addFragments(Key &key, const QTextBlock &block, int from, int to)
{
    const int base = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int start = f.position() - base;
        if (start >= to || start + f.length() <= from)
            continue;
        key.add(qMax(start, from) - from);
        key.add(qMin(start + f.length(), to) - from);
        key.add(f.charFormatIndex());
    }
}

// Whether every glyph over [from, to) of a block is larger on screen than Qt's raster glyph cache
// holds (64 px): such glyphs are filled from their outlines, and a picture drawn in
// pieces side by side then comes out exactly as one drawn whole (cached glyphs may land on
// another subpixel position in a piece).
bool bigGlyphsOnly(const QTextBlock &block, int from, int to, const QFont &base, qreal scale)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? std::round(screen->logicalDotsPerInchY()) : 100;
    const int at = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int start = f.position() - at;
        if (start >= to || start + f.length() <= from)
            continue;
        const QFont font = f.charFormat().font().resolve(base);
        // A size in points becomes pixels at the screen's resolution: leave room for rounding.
        const bool inPixels = font.pixelSize() > 0;
        const qreal pixels = inPixels ? font.pixelSize() : font.pointSizeF() * dpi / 72;
        if (pixels * scale <= (inPixels ? 64.5 : 64 * 1.1))
            return false;
    }
    return true;
}

// The rectangle (document coordinates) that a strip is drawn with.
QRectF stripRect(const QRectF &bounds, const LineStrip &strip)
{
    return QRectF(bounds.left(), strip.from, bounds.width(), strip.to - strip.from);
}

// How far a line's glyphs ink, from above to below, in document coordinates (from their boxes in
// the font): stacked accents above a capital or a dot below may reach past the line's own box.
// Empty (top above bottom) for a line without glyphs.
std::pair<qreal, qreal> lineInk(const QTextLayout *layout, const QTextLine &line)
{
    const qreal y = layout->position().y();
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF r = font.boundingRect(glyphs[i]);
            top = qMin(top, positions[i].y() + r.top());
            bottom = qMax(bottom, positions[i].y() + r.bottom());
        }
    }
    return {y + top, y + bottom};
}

qreal firstLineTop(QTextDocument *doc, const QTextBlock &block)
{
    const QRectF r = doc->documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return r.top();
    return layout->position().y() + layout->lineAt(0).y();
}

} // namespace

LinePictures::LinePictures() = default;

QTextBlock LinePictures::firstDrawnBlock(QTextDocument *doc, qreal top)
{
    const int hit = doc->documentLayout()->hitTest(QPointF(0, top), Qt::FuzzyHit);
    QTextBlock b = doc->findBlock(qMax(0, hit));
    if (b.previous().isValid())
        b = b.previous(); // a band reaches above its block's text
    return b;
}

void LinePictures::setBudget(qint64 bytes)
{
    m_pictures.setMaxCost(int(qMax<qint64>(1, bytes / 1024)));
}

qint64 LinePictures::bytes() const
{
    return qint64(m_pictures.totalCost()) * 1024;
}

void LinePictures::clear()
{
    m_pictures.clear();
    m_setting.clear();
}

QList<LineStrip> LinePictures::strips(QTextDocument *doc, qreal scale, int firstRow, int lastRow,
                                      int endRow)
{
    // A row shared by two lines belongs to the line that holds the row's centre, as for the
    // selection and backgrounds Qt fills there: a line's strip starts at the first row whose
    // centre lies below its top.
    const auto rowOf = [scale](qreal y) { return int(std::ceil(scale * y - 0.5)); };
    QTextBlock b = firstDrawnBlock(doc, firstRow / scale);
    while (b.previous().isValid() && (!b.isVisible() || rowOf(firstLineTop(doc, b)) > firstRow))
        b = b.previous();
    // The block before too, whose glyphs may reach down into the first strip.
    for (QTextBlock p = b.previous(); p.isValid(); p = p.previous()) {
        if (p.isVisible()) {
            b = p;
            break;
        }
    }
    // The lines: their tops, in document coordinates and as rows, their bottoms, and how far their
    // glyphs ink (nothing for the margins).
    struct Line
    {
        qreal top;
        int row;
        qreal bottom;
        qreal inkTop = std::numeric_limits<qreal>::max();
        qreal inkBottom = std::numeric_limits<qreal>::lowest();
    };
    QList<Line> lines;
    if (!b.previous().isValid())
        lines.append({-kEdge, 0, 0}); // the document's top margin, with nothing drawn above it
    // Past the last row, the lines whose glyphs reach up into it count too.
    bool past = false;
    bool done = false;
    for (; b.isValid() && !done; b = b.next()) {
        if (!b.isVisible())
            continue;
        doc->documentLayout()->blockBoundingRect(b); // lays the block out
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y();
            const auto [inkTop, inkBottom] = lineInk(layout, line);
            if (past && scale * inkTop >= lastRow) {
                done = true;
                break;
            }
            const int row = lines.isEmpty() ? rowOf(top) : qMax(rowOf(top), lines.last().row);
            lines.append({top, row, top + line.height(), inkTop, inkBottom});
            past = past || row >= lastRow;
        }
    }
    if (!past) {
        const int row = lines.isEmpty() ? endRow : qMax(endRow, lines.last().row);
        lines.append({endRow / scale + 2 * kEdge, row, 0});
    }
    QList<LineStrip> out;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i + 1].row <= lines[i].row || lines[i + 1].row <= firstRow
            || lines[i].row >= lastRow)
            continue;
        LineStrip strip {lines[i].row, lines[i + 1].row, lines[i].top + kEdge,
                         lines[i + 1].top - kEdge};
        // Glyphs that reach past that range into the strip's rows (the line's own too) are drawn
        // whole there: the range, which clips the drawing, runs to the edge of the rows they reach
        // and takes in their line (with the lines between).
        for (int j = 0; j < lines.size(); ++j) {
            const Line &l = lines[j];
            if (scale * l.inkTop >= strip.bottom || scale * l.inkBottom <= strip.top)
                continue;
            if (l.inkTop < strip.from)
                strip.from = std::min({strip.from, strip.top / scale, l.bottom - kEdge});
            if (l.inkBottom > strip.to)
                strip.to = std::max({strip.to, strip.bottom / scale, l.top + kEdge});
        }
        out.append(strip);
    }
    return out;
}

QByteArray LinePictures::stripKey(const View &view, qreal scale, const LineStrip &strip,
                                  bool *bigGlyphs)
{
    if (bigGlyphs)
        *bigGlyphs = true;
    QTextDocument *doc = view.document;
    QAbstractTextDocumentLayout *docLayout = doc->documentLayout();
    const QRectF area = stripRect(view.bounds, strip);
    // Positions count from the strip's first row, so a strip that moves by whole rows keeps its
    // picture.
    const qreal top = strip.top / scale;
    const QTextBlock caretBlock = view.cursor.block();
    const bool selection = view.cursor.hasSelection();
    const int selStart = view.cursor.selectionStart();
    const int selEnd = view.cursor.selectionEnd();

    Key key;
    key.add(strip.bottom - strip.top);
    key.add(area, top);
    // The blocks the drawing looks at (as the item's paint walks them), with what they draw.
    for (QTextBlock b = firstDrawnBlock(doc, qMin(top, area.top())); b.isValid(); b = b.next()) {
        const QRectF r = docLayout->blockBoundingRect(b);
        if (r.top() > area.bottom() + 100)
            break;
        key.add(r, top);
        key.add(b.isVisible());
        key.add(b.blockFormatIndex());
        key.add(b.charFormatIndex());
        key.add(int(b.textDirection()));
        key.add(script::bandRect(b), top);
        key.add(b == caretBlock && view.focus);
        if (const QTextList *list = b.textList()) {
            key.add(list->formatIndex());
            key.add(list->itemNumber(b));
        }

        const QTextLayout *layout = b.layout();
        if (!layout)
            continue;
        const QPointF at = layout->position();
        key.add(at.x());
        key.add(at.y() - top);
        if (!layout->preeditAreaText().isEmpty()) {
            key.add(layout->preeditAreaPosition());
            key.add(layout->preeditAreaText());
        }
        // The selection over [from, to) of the block, relative to from.
        const auto addSelection = [&](int from, int to) {
            from += b.position();
            to += b.position();
            const bool selected = selection && selStart < to && selEnd > from;
            key.add(selected ? qMax(selStart, from) - from : -1);
            key.add(selected ? qMin(selEnd, to) - from : -1);
        };
        const QString text = b.text();
        const bool whole = needsWholeParagraph(b, text);
        if (whole) {
            key.add(text);
            addFragments(key, b, 0, b.length());
            addSelection(0, b.length());
        }
        // A line's text and formats count from its own start: typing earlier in the paragraph
        // moves the later lines' text along without changing them.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF lr = line.rect().translated(at);
            if (lr.bottom() < area.top() - kSlack || lr.top() > area.bottom() + kSlack)
                continue;
            const int start = line.textStart();
            const int end = start + line.textLength();
            key.add(i == 0);
            key.add(i == layout->lineCount() - 1);
            key.add(lr, top);
            key.add(line.ascent());
            key.add(line.descent());
            key.add(line.leading());
            key.add(line.naturalTextWidth());
            if (!whole) {
                key.add(text.mid(start, end - start));
                addFragments(key, b, start, end);
                addSelection(start, end + 1); // with the line or paragraph end that follows
            }
            if (bigGlyphs && *bigGlyphs)
                *bigGlyphs = bigGlyphsOnly(b, start, end, doc->defaultFont(), scale);
        }
    }
    return key.bytes();
}

bool LinePictures::paint(QPainter *painter, const QRectF &exposed, const View &view,
                         const DrawContents &draw)
{
    QTextDocument *doc = view.document;
    // Pictures are placed in the painter's own coordinates (the world transformation reset); the
    // device may lie further off (a widget inside its window), by whole pixels too.
    const QTransform t = painter->worldTransform();
    const QTransform device = painter->deviceTransform();
    const auto whole = [](qreal v) { return v == std::round(v); };
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() <= 0 || !whole(t.dx())
        || !whole(t.dy()) || device.m11() != t.m11() || device.m22() != t.m22()
        || !whole(device.dx()) || !whole(device.dy())
        || painter->device()->devicePixelRatio() != 1.0)
        return false;
    const QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    if (!doc->rootFrame()->childFrames().isEmpty() || frame.border() > 0
        || frame.hasProperty(QTextFormat::BackgroundBrush))
        return false;

    const qreal scale = t.m11();
    const int dx = int(t.dx());
    const int dy = int(t.dy());
    const int left = int(std::floor(scale * view.bounds.left()));
    const int width = int(std::ceil(scale * view.bounds.right())) - left;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const QPaintEngine *engine = painter->paintEngine();
    if (engine && engine->paintDevice() && engine->paintDevice()->devType() == QInternal::Image)
        format = static_cast<const QImage *>(engine->paintDevice())->format();

    // What every strip shares; a change drops every picture.
    Key setting;
    setting.add(view.look);
    setting.add(scale);
    setting.add(left);
    setting.add(width);
    setting.add(int(format));
    setting.add(view.bounds.left()); // not its height: a line more moves strips, changes none
    setting.add(view.bounds.top());
    setting.add(view.bounds.width());
    setting.add(view.viewportColour);
    setting.add(view.pageColour);
    setting.add(view.focus);
    setting.add(int(painter->renderHints()));
    setting.add(painter->font().key());
    setting.add(painter->pen().color());
    setting.add(painter->pen().widthF());
    setting.add(painter->opacity());
    setting.add(doc->defaultFont().key());
    const QTextOption option = doc->defaultTextOption();
    setting.add(int(option.alignment()));
    setting.add(int(option.flags()));
    setting.add(int(option.wrapMode()));
    setting.add(int(option.textDirection()));
    setting.add(option.tabStopDistance());
    setting.add(doc->documentMargin());
    setting.add(doc->indentWidth());
    setting.add(doc->useDesignMetrics());
    setting.add(doc->rootFrame()->formatIndex());
    const QPalette palette = QGuiApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            setting.add(palette.color(group, role));
    if (setting.bytes() != m_setting) {
        m_pictures.clear();
        m_setting = setting.bytes();
    }

    const int endRow = int(std::ceil(scale * view.bounds.bottom()));
    const int firstRow = qMax(0, int(std::floor(scale * exposed.top())));
    const int lastRow = qMin(endRow, int(std::ceil(scale * exposed.bottom())));
    if (lastRow <= firstRow)
        return true;
    const QList<LineStrip> strips = LinePictures::strips(doc, scale, firstRow, lastRow, endRow);

    painter->save();
    for (LineStrip strip : strips) {
        // Qt fills a line's selection out to whole document units, past the line's edge: with
        // a selection, the neighbouring lines are drawn too.
        if (view.cursor.hasSelection()) {
            strip.from -= kSelectionReach;
            strip.to += kSelectionReach;
        }
        const QRect rows(left + dx, strip.top + dy, width, strip.bottom - strip.top);
        const QRectF area = stripRect(view.bounds, strip);
        bool bigGlyphs = false;
        const QByteArray key = stripKey(view, scale, strip, &bigGlyphs);
        const QImage *picture = m_pictures.object(key);
        if (!picture) {
            auto *image = new QImage(rows.size(), format);
            image->fill(view.viewportColour);
            // Glyphs filled from outlines cost more than the line's width in proportion: a strip
            // of them is drawn in pieces side by side, each a picture of its own over the same
            // memory, past whose edges the rasterizer does no work.
            const int bytes = image->depth() / 8;
            const int pieces
                = bigGlyphs && image->depth() % 8 == 0 ? qMax(1, width / kPieceWidth) : 1;
            for (int i = 0; i < pieces; ++i) {
                const int x0 = i * width / pieces;
                const int x1 = (i + 1) * width / pieces;
                QImage piece(image->bits() + qsizetype(x0) * bytes, x1 - x0, image->height(),
                             image->bytesPerLine(), format);
                QPainter p(&piece);
                p.setRenderHints(painter->renderHints());
                p.setFont(painter->font());
                p.setPen(painter->pen());
                p.setBrush(painter->brush());
                p.setBackground(painter->background());
                p.setOpacity(painter->opacity());
                if (view.pageColour.isValid())
                    p.fillRect(piece.rect(), view.pageColour);
                p.setClipRect(piece.rect());
                p.setWorldTransform(QTransform(scale, 0, 0, scale, -left - x0, -strip.top));
                draw(&p, area);
            }
            const int cost = int(qMax<qint64>(1, image->sizeInBytes() / 1024));
            picture = image;
            if (!m_pictures.insert(key, image, cost))
                picture = nullptr; // larger than the whole budget: drawn directly below
        }
        painter->setWorldTransform(QTransform());
        if (picture) {
            painter->drawImage(rows.topLeft(), *picture);
        } else {
            painter->save();
            painter->setClipRect(rows, Qt::IntersectClip);
            painter->setWorldTransform(t);
            draw(painter, area.intersected(exposed));
            painter->restore();
        }
    }
    painter->restore();
    return true;
}

} // namespace studio
