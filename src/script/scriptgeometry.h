#pragma once

// Positions and painting of a laid-out script document, shared by the editor (its viewport) and
// the renderer (its pages). Y values are document coordinates from the top of the document.

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace script {

// The top of a block's element box: the first line's top, less the band padding above it.
qreal blockTop(const QTextBlock &block);
// The top of the line that holds a position.
qreal positionTop(const QTextDocument *doc, int position);

// The position of the first <promptercursor> marker, if the document holds one.
std::optional<int> findPrompterCursor(const QTextDocument *doc);
// The top of the first element (block or inline) whose id equals the text exactly (an element
// without id counts as empty), -1 when there is none.
qreal elementTop(const QTextDocument *doc, const QString &id);

// The rectangle a block's band covers (heading band with its padding, end bar); empty when the
// block has none.
QRectF bandRect(const QTextBlock &block);

// Paints the part of the document inside clip, in document coordinates: the page colour, the
// bands, then the text (in the style's text colour where the script sets none).
void paintDocument(QPainter *painter, QTextDocument *doc, const QRectF &clip);

} // namespace script
