#pragma once

// The inline objects of the layer: empty elements of the script (zero size; the reading-cursor
// marker is one) and text the style puts after an element (the bookmark flag), which Qt's
// layout cannot produce from CSS.

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace script {

class ScriptObjects : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;
};

// Makes the document's layout size and draw the layer's objects; idempotent.
void registerScriptObjects(QTextDocument *doc);

} // namespace script
