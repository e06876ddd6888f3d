/*
 * Lays a script out as a stack of story documents and answers positions in the stack's own rows.
 * setScript cuts the script, lays the pieces out in parallel, then adds up their tops on the
 * calling thread. The lookups ask the stories in order and add the story's top to the row found
 * inside it; a search without a match gives -1.
 */
#include "storystack.h"

#include <script/element.h>
#include <script/scriptgeometry.h>
#include <script/scriptreader.h>
#include <script/storydocuments.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace engine {

QStringList scriptPieces(const QString &html)
{
    return script::splitStories(html, 64);
}

StoryEnds storyEnds(const QStringList &pieces, qsizetype index)
{
    // Blank text before the first heading must not take the top page margin. With a blank piece
    // followed by two stories, index 1 counts as first and index 2 as last.
    const bool firstIsEmpty = pieces.size() > 1 && pieces[0].trimmed().isEmpty();
    return {index == (firstIsEmpty ? 1 : 0), index == pieces.size() - 1};
}

LaidStory layOutStory(const QString &piece, const script::ScriptStyle &style, double width,
                      StoryEnds ends)
{
    LaidStory story;
    script::ReadOptions options;
    options.dropHidden = true;
    options.inlineResourcesOnly = true;
    options.textWidth = width;
    options.pageTop = ends.first;
    options.pageBottom = ends.last;
    story.doc = script::readScript(piece, style, options);
    story.empty = piece.trimmed().isEmpty();
    // A blank piece counts as 0 high, so it leaves no gap in the stack. For the others
    // documentSize() completes the layout here, on the worker thread.
    story.height = story.empty ? 0 : story.doc->documentLayout()->documentSize().height();
    return story;
}

void StoryStack::setScript(const QString &html, const script::ScriptStyle &style, double width)
{
    const QStringList pieces = scriptPieces(html);
    QList<qsizetype> indexes(pieces.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    // Read before the workers start; inside the lambda it would name a worker thread.
    QThread *owner = QThread::currentThread();
    // Each reader gets its own copy of the style: a style caches what it computes.
    QList<LaidStory *> laid = QtConcurrent::blockingMapped(indexes, [&](qsizetype i) {
        const script::ScriptStyle own = style;
        auto *story = new LaidStory(layOutStory(pieces[i], own, width, storyEnds(pieces, i)));
        // A QObject can be handed to another thread only from the one it lives in, so the worker
        // does this before returning.
        script::moveDocumentToThread(story->doc.get(), owner);
        return story;
    });
    m_stories.clear();
    double top = 0;
    for (LaidStory *story : laid) {
        // Heights 100, 0 and 250 give the tops 0, 100 and 100 and a total of 350.
        story->top = top;
        top += story->height;
        m_stories.push_back(std::move(*story));
        // The worker allocated this shell; its content has just been moved into m_stories.
        delete story;
    }
}

double StoryStack::height() const
{
    return m_stories.empty() ? 0 : m_stories.back().top + m_stories.back().height;
}

std::vector<double> StoryStack::storyTops() const
{
    std::vector<double> tops;
    tops.reserve(m_stories.size() + 1);
    for (const LaidStory &s : m_stories)
        tops.push_back(s.top);
    // The closing entry is the total height, so story i spans entries i to i + 1, the last story
    // included. An empty stack gives a single 0.
    tops.push_back(height());
    return tops;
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
            // A heading can span several blocks with one serial; only its first block is listed,
            // so the heading appears once.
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
        // The first story that has the id wins when it occurs more than once.
        if (y >= 0)
            return s.top + y;
    }
    return -1;
}

double StoryStack::cursorY() const
{
    for (const LaidStory &s : m_stories) {
        // Later stories are not searched once a cursor is found.
        if (const std::optional<int> pos = script::findPrompterCursor(s.doc.get()))
            return s.top + script::positionTop(s.doc.get(), *pos);
    }
    return -1;
}

} // namespace engine
