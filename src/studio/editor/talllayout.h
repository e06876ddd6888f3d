#pragma once

// The editor's layout for a script taller than Qt's own document layout holds (Qt keeps positions
// in 1/64 px in 32 bits, so they end at 2^25 px: about 1 MB of short lines at 140 px). Blocks
// stand one below the other, each broken into lines by Qt, at positions in double precision.
// Blocks are placed as Qt's layout places them outside tables: the root frame's margins, border
// and padding; a block's margins, the top one and the bottom one of the block before collapsing
// to the larger, none above the first block; indents (list indents too); alignment, direction,
// tabs, the first line's indent, line heights; hidden blocks take no room. A block's layout
// position is its place in the document, as with Qt's layout. Drawn as Qt draws them: the
// block's background, its text with the selections, the caret, list markers and the trailing
// rule. What differs: a table's cells stand one below the other at the full width, without
// borders. An edit lays out the blocks it touched and moves the ones after them by one amount. The
// first layout lays out every block at once (the editor does it on the thread that reads the
// file); a new width later lays every block out again on the window's thread in steps of at most
// 20 ms from the top, between which the window answers. The document's thread.

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>

class QTextBlockFormat;

namespace studio {

class TallDocumentLayout final : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit TallDocumentLayout(QTextDocument *doc);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Whether every block is laid out at the page width: false while a new width is laid out in
    // steps (the blocks not reached yet keep their lines from the width before).
    bool isLaidOutWhole() const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Where blocks go: the left and right edges of the text and the top of the first block.
    struct Page
    {
        qreal left = 0;
        qreal right = 0;
        qreal top = 0;
        qreal below = 0; // from the last block's end to the document's bottom
    };
    Page page() const;
    // Lays blocks out from the one holding from; those starting before dirtyEnd (all of them when
    // everything) anew, the others moved, until one that stays where it was. Past the deadline
    // the rest is moved to follow on, keeping its lines: returns where it then stopped (-1 when
    // it did not).
    int layoutBlocks(int from, int dirtyEnd, bool everything,
                     const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Lays out the blocks from m_resumeAt for a while, and goes on from the event loop.
    void layoutStep(const QSizeF &before);
    qreal layoutBlock(const QTextBlock &block, qreal top, const Page &page);
    // The height a laid-out block takes below its top (what its lines advance).
    static qreal blockAdvance(const QTextBlock &block);
    qreal blockIndent(const QTextBlockFormat &format) const;
    // The visible block whose lines reach furthest down without starting below y (the first
    // visible one when y is above it); invalid when no block shows.
    QTextBlock blockAt(qreal y) const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const;
    void drawListMarker(QPainter *painter, const QTextBlock &block) const;

    // How long one step of laying every block out again takes at most, in milliseconds.
    static constexpr int kStepMs = 20;

    qreal m_width = -1; // the page width the blocks were laid out at
    int m_resumeAt = -1; // where laying every block out again goes on; -1 when it is done
    qreal m_bottom = 0; // the last block's end
    qreal m_widest = 0; // the widest line with its block's right margin, from the text's left
    bool m_laidOut = false;
};

// Lays the document out with a TallDocumentLayout from now on, with the script's object and
// picture handlers (they belong to a layout).
void useTallLayout(QTextDocument *doc);

} // namespace studio
