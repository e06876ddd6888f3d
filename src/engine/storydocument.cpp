/*
 * Cuts a script's HTML into stories, lays each out as a text document, and measures or paints it.
 * layoutStory is the shared step: measureStory builds on it and keeps just the numbers, while
 * paintStory draws a document its caller holds. Image bytes come from loadResource, which decodes
 * the address itself, and the image handler turns them into pictures for both layout and painting.
 */
#include "storydocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QUrl>

namespace engine {

QStringList splitStories(const QString &html)
{
    // The lookahead wants a blank, a slash or the closing bracket after the name, so a longer tag
    // name that merely begins with h1 does not cut.
    static const QRegularExpression heading(QStringLiteral("<h1(?=[\\s/>])"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList stories;
    qsizetype from = 0;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        // A heading at offset 0 adds no empty piece before it. Headings at 0 and 40 in 100
        // characters give the pieces 0 to 39 and 40 to 99.
        if (at > from)
            stories << html.mid(from, at - from);
        from = at;
    }
    stories << html.mid(from);
    return stories;
}

namespace {

// Pictures of the story, from its inline (data:) resources only: Qt's own image handler would
// read a file named by the source when the resource yields nothing.
class InlineImages final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *doc, int, const QTextFormat &format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        const QSizeF own = picture(doc, image).size();
        double width = image.width() > 0 ? image.width() : -1;
        double height = image.height() > 0 ? image.height() : -1;
        if (width < 0 && height < 0)
            return own;
        // The missing side follows the picture's proportions: a 400 x 200 picture with only height
        // 100 set becomes 200 wide. A picture that cannot be decoded has size 0, and the check
        // avoids dividing by it.
        if (width < 0)
            width = own.height() > 0 ? own.width() * height / own.height() : 0;
        if (height < 0)
            height = own.width() > 0 ? own.height() * width / own.width() : 0;
        return {width, height};
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                    const QTextFormat &format) override
    {
        const QImage image = picture(doc, format.toImageFormat());
        // Without a picture nothing is drawn, but the space the layout gave it remains.
        if (!image.isNull())
            painter->drawImage(rect, image);
    }

private:
    static QImage picture(QTextDocument *doc, const QTextImageFormat &format)
    {
        // When the document holds no such resource, resource() asks loadResource, which returns
        // encoded image bytes; a resource added as a QImage is used directly.
        const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (data.userType() == QMetaType::QImage)
            return data.value<QImage>();
        QImage image;
        if (data.userType() == QMetaType::QByteArray)
            image.loadFromData(data.toByteArray());
        return image;
    }
};

} // namespace

// Only data: addresses give anything: "data:[type][;base64],payload".
QVariant StoryDocument::loadResource(int, const QUrl &name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray encoded = name.toEncoded();
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return {};
    // Lower case lets the base64 marker match in any spelling; the payload is left untouched,
    // since its case matters.
    const QByteArray header = encoded.left(comma).toLower();
    // Percent escapes go first: an address may carry a base64 plus sign as %2B, which the base64
    // decoder would not understand.
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

double storyGap(const StoryMeasure &above, const StoryMeasure &below)
{
    // Margins of 12 above and 20 below give 20, not 32.
    return qMax(above.lastBottomMargin, below.firstTopMargin);
}

StoryMeasure measureStory(const QString &html, const QString &css, double width, StoryPlace place)
{
    const auto story = layoutStory(html, css, width, place);
    StoryMeasure measure;
    measure.height = story->size().height();
    measure.firstTopMargin = story->firstBlock().blockFormat().topMargin();
    measure.lastBottomMargin = story->lastBlock().blockFormat().bottomMargin();
    // Taken while the document still exists; it is destroyed when this method returns.
    measure.marks = marksOf(*story);
    return measure;
}

std::unique_ptr<StoryDocument> layoutStory(const QString &html, const QString &css, double width,
                                           StoryPlace place)
{
    auto story = std::make_unique<StoryDocument>();
    story->setUndoRedoEnabled(false);
    // The story is the handler's parent and frees it. Registered before the text is set, it serves
    // every image size the layout asks for.
    story->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                             new InlineImages(story.get()));
    // Must come before setHtml, because a default style sheet does not affect text that is already
    // in the document.
    story->setDefaultStyleSheet(css);
    story->setHtml(html);
    // Adjusted after setHtml, which replaces the document's content. A middle story loses both
    // margins, and a lone story keeps both.
    QTextFrameFormat frame = story->rootFrame()->frameFormat();
    if (!place.first)
        frame.setTopMargin(0);
    if (!place.last)
        frame.setBottomMargin(0);
    story->rootFrame()->setFrameFormat(frame);
    story->setTextWidth(width);
    story->documentLayout()->documentSize(); // lays the whole story out now
    return story;
}

StoryMarks marksOf(const StoryDocument &story)
{
    StoryMarks marks;
    QAbstractTextDocumentLayout *layout = story.documentLayout();
    for (QTextBlock block = story.begin(); block.isValid(); block = block.next()) {
        const double top = layout->blockBoundingRect(block).top();
        QString id;
        // The first fragment with an anchor name gives the block its id, and the search stops
        // there.
        for (auto it = block.begin(); !it.atEnd() && id.isEmpty(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            if (!names.isEmpty())
                id = names.first();
        }
        // Blocks without an id are listed too; a level 1 heading lands in both lists with the same
        // top.
        marks.elements.append({id, top});
        if (block.blockFormat().headingLevel() == 1)
            marks.headings.append({id, top});
    }
    return marks;
}

void paintStory(QPainter &painter, StoryDocument &story, const QRectF &clip)
{
    QAbstractTextDocumentLayout::PaintContext context;
    // Lets the layout skip blocks outside the wanted rows.
    context.clip = clip;
    // Text without a colour of its own takes this one; otherwise it would follow the application's
    // palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    story.documentLayout()->draw(&painter, context);
}

} // namespace engine

#include "storydocument.moc"
