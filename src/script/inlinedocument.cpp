/*
 * Feeds a document's pictures and other resources from the bytes inside data: addresses. Both
 * routes, the image handler that the layout calls to measure and draw, and the document's own
 * resource loading, go through inlineData, whose empty answer for other addresses ends as a null
 * image or an invalid variant.
 */
#include "inlinedocument.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextObjectInterface>
#include <QUrl>

namespace script {

QByteArray inlineData(const QUrl &address)
{
    if (address.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray encoded = address.toEncoded();
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = encoded.left(comma).toLower();
    // Percent escapes are resolved before base64, since characters such as '+' may arrive as %2B.
    // "data:;base64,QUJD" gives the bytes "ABC".
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

namespace {

// Each picture is decoded once and kept with the document.
class InlineImages final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        const QSizeF own = picture(image).size();
        // A size of 0 or less counts as not given. One given side scales the other: a 400 by 200
        // picture with width 100 gets height 50. If the picture cannot be decoded, the missing
        // side is 0.
        double width = image.width() > 0 ? image.width() : -1;
        double height = image.height() > 0 ? image.height() : -1;
        if (width < 0 && height < 0)
            return own;
        if (width < 0)
            width = own.height() > 0 ? own.width() * height / own.height() : 0;
        if (height < 0)
            height = own.width() > 0 ? own.height() * width / own.width() : 0;
        return {width, height};
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        const QImage image = picture(format.toImageFormat());
        if (!image.isNull())
            painter->drawImage(rect, image);
    }

private:
    QImage picture(const QTextImageFormat &format)
    {
        const QString name = format.name();
        auto found = m_pictures.constFind(name);
        // A failed decode is stored as a null image too, so it is not tried again at each paint.
        if (found == m_pictures.constEnd())
            found = m_pictures.insert(name, QImage::fromData(inlineData(QUrl(name))));
        return *found;
    }

    QHash<QString, QImage> m_pictures;
};

} // namespace

void registerInlineImages(QTextDocument *doc)
{
    // The document owns the handler, but it is registered with the current layout only; a new
    // layout needs another call. Marking everything dirty makes pictures already laid out get
    // measured again.
    doc->documentLayout()->registerHandler(QTextFormat::ImageObject, new InlineImages(doc));
    doc->markContentsDirty(0, doc->characterCount());
}

QVariant InlineDocument::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    const QByteArray data = inlineData(name);
    return data.isEmpty() ? QVariant() : QVariant(data);
}

} // namespace script

#include "inlinedocument.moc"
