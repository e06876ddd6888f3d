#include "storystack.h"

#include <script/element.h>
#include <script/scriptgeometry.h>
#include <script/scriptreader.h>
#include <script/storydocuments.h>

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextObjectInterface>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace engine {

namespace {

// The bytes of a data: address ("data:[type][;base64],payload"); nothing for any other address.
QByteArray InlineData(const QString &address)
{
    const QUrl url(address);
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray encoded = url.toEncoded();
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = encoded.left(comma).toLower();
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

// Pictures from data: addresses only: Qt's own picture handler would read the file or fetch the
// address a source names. Each picture is decoded once and kept with the document.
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
    QImage picture(QTextDocument *, const QTextImageFormat &format)
    {
        const QString name = format.name();
        auto found = m_pictures.constFind(name);
        if (found == m_pictures.constEnd())
            found = m_pictures.insert(name, QImage::fromData(InlineData(name)));
        return *found;
    }

    QHash<QString, QImage> m_pictures;
};

// A story shows only the pictures it carries inline: Qt's own handler would read the file or
// fetch the address a source names. The story is laid out again with the inline pictures alone.
void KeepInlinePicturesOnly(QTextDocument *doc)
{
    doc->documentLayout()->registerHandler(QTextFormat::ImageObject, new InlineImages(doc));
    doc->markContentsDirty(0, doc->characterCount());
}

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
    script::ReadOptions options;
    options.dropHidden = true;
    options.textWidth = width;
    options.pageTop = ends.first;
    options.pageBottom = ends.last;
    story.doc = script::readScript(piece, style, options);
    KeepInlinePicturesOnly(story.doc.get());
    story.empty = piece.trimmed().isEmpty();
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
