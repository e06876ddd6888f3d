#include "storystack.h"

#include <script/element.h>
#include <script/scriptgeometry.h>
#include <script/scriptreader.h>
#include <script/storydocuments.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace engine {

namespace {

// Every resource of a story comes through here: only data: addresses give anything
// ("data:[type][;base64],payload").
class InlineOnlyDocument final : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &name) override
    {
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
            return {};
        const QByteArray encoded = name.toEncoded();
        const qsizetype comma = encoded.indexOf(',');
        if (comma < 0)
            return {};
        const QByteArray header = encoded.left(comma).toLower();
        const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
        return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
    }
};

// Pictures from the document's resources only: Qt's own picture handler reads the file a source
// names when the resource gives nothing.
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
        if (!image.isNull())
            painter->drawImage(rect, image);
    }

private:
    static QImage picture(QTextDocument *doc, const QTextImageFormat &format)
    {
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

StoryEnds storyEnds(const QStringList &pieces, qsizetype index)
{
    const bool firstIsEmpty = pieces.size() > 1 && pieces[0].trimmed().isEmpty();
    return {index == (firstIsEmpty ? 1 : 0), index == pieces.size() - 1};
}

LaidStory layOutStory(const QString &piece, const script::ScriptStyle &style, double width,
                      StoryEnds ends)
{
    LaidStory story;
    story.doc = std::make_unique<InlineOnlyDocument>();
    story.doc->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                 new InlineImages(story.doc.get()));
    script::ReadOptions options;
    options.dropHidden = true;
    script::readScript(story.doc.get(), piece, style, options);
    story.empty = piece.trimmed().isEmpty();
    QTextFrameFormat frame = story.doc->rootFrame()->frameFormat();
    const qreal firstMargin = story.doc->begin().blockFormat().topMargin();
    frame.setTopMargin((ends.first ? frame.topMargin() : 0) + firstMargin);
    if (!ends.last)
        frame.setBottomMargin(0);
    story.doc->rootFrame()->setFrameFormat(frame);
    story.doc->setTextWidth(width);
    story.height = story.empty ? 0 : story.doc->documentLayout()->documentSize().height();
    return story;
}

void StoryStack::setScript(const QString &html, const script::ScriptStyle &style, double width)
{
    const QStringList pieces = script::splitStories(html);
    QList<qsizetype> indexes(pieces.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    QThread *owner = QThread::currentThread();
    // Each reader gets its own copy of the style: a style caches what it computes.
    QList<LaidStory *> laid = QtConcurrent::blockingMapped(indexes, [&](qsizetype i) {
        const script::ScriptStyle own = style;
        auto *story = new LaidStory(layOutStory(pieces[i], own, width, storyEnds(pieces, i)));
        story->doc->moveToThread(owner);
        return story;
    });
    m_stories.clear();
    double top = 0;
    for (LaidStory *story : laid) {
        story->top = top;
        top += story->height;
        m_stories.push_back(std::move(*story));
        delete story;
    }
}

double StoryStack::height() const
{
    return m_stories.empty() ? 0 : m_stories.back().top + m_stories.back().height;
}

QList<Heading> StoryStack::headings() const
{
    QList<Heading> list;
    for (const LaidStory &s : m_stories) {
        if (s.empty)
            continue;
        for (QTextBlock b = s.doc->begin(); b.isValid(); b = b.next()) {
            const std::optional<script::Element> own = script::ownElement(b);
            if (!own || !own->is(u"h1"))
                continue;
            const QTextBlock previous = b.previous();
            if (previous.isValid()) {
                const std::optional<script::Element> before = script::ownElement(previous);
                if (before && before->serial == own->serial && before->is(u"h1"))
                    continue;
            }
            list.append({own->attribute(u"id"), s.top + script::blockTop(b)});
        }
    }
    return list;
}

double StoryStack::elementY(const QString &id) const
{
    for (const LaidStory &s : m_stories) {
        const qreal y = script::elementTop(s.doc.get(), id);
        if (y >= 0)
            return s.top + y;
    }
    return -1;
}

double StoryStack::cursorY() const
{
    for (const LaidStory &s : m_stories) {
        if (const std::optional<int> pos = script::findPrompterCursor(s.doc.get()))
            return s.top + script::positionTop(s.doc.get(), *pos);
    }
    return -1;
}

} // namespace engine

#include "storystack.moc"
