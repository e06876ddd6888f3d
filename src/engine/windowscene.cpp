#include "windowscene.h"

#include <QPainter>

namespace engine {

void paintWindowScene(QPainter &painter, const WindowScene &window)
{
    const QRectF all(QPointF(0, 0), window.size);
    const QRectF &frame = window.frameRect;
    painter.fillRect(all, Qt::black);
    painter.fillRect(all, window.scene.pageColour);
    const PointerLayout &pointer = window.scene.pointer;
    if (pointer.kind == PointerLayout::Kind::Bar) {
        painter.save();
        painter.setOpacity(pointer.barOpacity);
        painter.fillRect(QRectF(0, 0, all.width(), frame.top()), Qt::black);
        painter.fillRect(QRectF(0, frame.bottom(), all.width(), all.height() - frame.bottom()),
                         Qt::black);
        painter.restore();
    }
    if (frame.isEmpty() || !window.frameShown)
        return;
    painter.save();
    painter.translate(frame.topLeft());
    painter.scale(frame.width() / window.scene.frameSize.width(),
                  frame.height() / window.scene.frameSize.height());
    paintScene(painter, window.scene, window.pages);
    painter.restore();
}

} // namespace engine
