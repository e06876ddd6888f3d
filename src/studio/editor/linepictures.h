#pragma once

// Pictures of the editor's text lines as drawn at the current scale, so that a repaint draws only
// the lines that changed and copies the others. Glyphs larger than 64 px on screen are filled from
// their outlines on every draw (Qt's glyph cache does not hold them), about 3 ms for a line of 140
// px text, and a keystroke makes Qt repaint from the edited block to the bottom of the view.
//
// The document is cut into strips in whole device pixels, one per text line, from the line's top to
// the next line's top (a device row that two lines share goes to the line holding the row's centre,
// so the selection and text backgrounds, which Qt fills by pixel centres, come out exactly). A
// strip is drawn with its own line only, so an edited line redraws one strip and its neighbours
// stay pictures. Glyphs may ink past their line's box (stacked accents over a capital reach well
// into the line above, a dot below into the line below, an antialiased edge into a shared row): a
// line's ink is measured from its glyphs' boxes in the font, and a strip whose rows it reaches is
// drawn with that line too (and the lines between), over the whole of those rows. A strip's picture
// is kept under a key that describes everything drawn in it: the geometry, text and formats of the
// lines that reach it, the blocks around it (formats, bands, the current-block highlight, list
// numbers) and the selection in them, all relative to the strip's top. A picture is therefore used
// only where drawing would give the same pixels, and an edit, a selection or a style change needs
// no invalidation to be remembered. What every strip shares (scale, width, page and text colours,
// focus, the document itself) is the setting: a new setting drops every picture. Nothing that
// blinks is in a picture: the caret is drawn over them. Pictures are kept most recently used first
// within a memory budget of a few screens, so a long script never sits in memory as pictures. A
// strip of large glyphs only is drawn in pieces side by side, which costs less. Main thread.

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QRectF>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

class QPainter;
class QTextDocument;

namespace studio {

// One strip: device rows [top, bottom) counted from the document's top at the current scale, and
// the document's y range [from, to] whose lines are drawn in it.
struct LineStrip
{
    int top = 0;
    int bottom = 0;
    qreal from = 0;
    qreal to = 0;
};

class LinePictures
{
public:
    // What the item draws: the document with its bands and highlight in a rectangle of document
    // coordinates on a painter set up in document coordinates (no caret, no focus frame).
    using DrawContents = std::function<void(QPainter *painter, const QRectF &exposed)>;

    // The view that the pictures stand for.
    struct View
    {
        QTextDocument *document = nullptr;
        QTextCursor cursor; // the caret and the selection
        bool focus = false; // highlight and selection colours follow it
        QRectF bounds; // the item's rectangle (document coordinates)
        QColor viewportColour; // what the view fills before the page colour
        QColor pageColour; // the scene's background; invalid when it has none
        QByteArray look; // anything else every strip's look depends on
    };

    LinePictures();

    // Draws the part of the document inside exposed (document coordinates) on painter, copying
    // the pictures of unchanged strips and drawing (and keeping) the others through draw. False,
    // with nothing drawn, where pictures cannot stand in for drawing: a transformation other than
    // a scale with whole-pixel offsets, a device pixel ratio other than 1, tables and frames.
    bool paint(QPainter *painter, const QRectF &exposed, const View &view,
               const DrawContents &draw);

    // The first block the item's drawing looks at for a rectangle starting at top (document
    // coordinates): the one before the block there, whose band reaches into it.
    static QTextBlock firstDrawnBlock(QTextDocument *doc, qreal top);
    // The strips that cover device rows [firstRow, lastRow) at scale; endRow ends the last.
    static QList<LineStrip> strips(QTextDocument *doc, qreal scale, int firstRow, int lastRow,
                                   int endRow);
    // The key of a strip's picture (without the setting). bigGlyphs, when given, tells whether
    // every glyph drawn in the strip is larger than Qt's glyph cache holds.
    static QByteArray stripKey(const View &view, qreal scale, const LineStrip &strip,
                               bool *bigGlyphs = nullptr);

    // The memory the pictures may take, in bytes.
    void setBudget(qint64 bytes);
    qint64 bytes() const;
    void clear();

private:
    QByteArray m_setting;
    QCache<QByteArray, QImage> m_pictures; // costs in KiB
};

} // namespace studio
