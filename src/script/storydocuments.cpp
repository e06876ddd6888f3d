/*
 * Cuts script HTML into stories, lays each one out as a text document of its own and stacks them
 * top to bottom, so that a change to one story needs just that one read again. Setting a script
 * splits it, reads the pieces with the stored style and width, and then restacks; a new width or a
 * new story text also ends in a restack. Position queries and painting add a story's top to a
 * position inside its document, so they rely on the tops being current.
 */
#include "storydocuments.h"

#include <script/htmltokenizer.h>
#include <script/nestinglimit.h>
#include <script/scriptgeometry.h>
#include <script/scriptreader.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace script {

namespace {

// The comparison is case-sensitive, so callers pass names already in lower case.
bool oneOf(QStringView name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Start tags that implicitly close an open p, and at the same time the elements beyond which the
// search for that p does not look.
bool endsParagraph(QStringView n)
{
    return oneOf(n, {"p",   "div",        "h1",     "h2",      "h3",    "h4", "h5", "h6",
                     "pre", "blockquote", "center", "address", "dt",    "dd", "li", "td",
                     "th",  "ul",         "ol",     "dl",      "table", "hr"});
}

} // namespace

// Each cut closes the open elements and opens them again in the next piece, so every piece nests
// properly by itself. For "<div><h1>A</h1><h1>B</h1></div>" the pieces are "<div></div>",
// "<div><h1>A</h1></div>" and "<div><h1>B</h1></div>". The result has at least one piece, and a
// script starting with an h1 gets an empty first one.
QStringList splitStories(const QString &html, int blocksPerPiece)
{
    QStringList pieces;
    QString current;
    struct Open
    {
        QString name;
        // The start tag as it stands in the source, so that a reopened element keeps its
        // attributes.
        QString raw;
    };
    QList<Open> open;
    NestingLimit nesting;
    qsizetype copied = 0; // source text up to here is in `current`
    int blocks = 0; // paragraphs since the last cut
    const auto inTableOrList = [&open] {
        return std::any_of(open.begin(), open.end(), [](const Open &o) {
            return oneOf(o.name, {"table", "ul", "ol", "dl", "li", "dt", "dd", "td", "th", "tr"});
        });
    };
    for (const HtmlToken &t : tokenizeHtml(html)) {
        const QString name = t.name.toLower();
        if (t.kind == HtmlToken::StartTag) {
            const bool opens = !t.selfClosing && name != u"promptercursor"
                && !oneOf(name, {"br", "img", "hr", "meta", "link", "html", "body", "head"});
            // The reader leaves such a start tag out: it neither cuts nor is opened again.
            if (opens && nesting.leavesOutStart(name, open.size()))
                continue;
            if (endsParagraph(name)) {
                // The reader ends an open paragraph here as well: it is not carried over.
                for (qsizetype i = open.size() - 1; i >= 0; --i) {
                    if (open[i].name == u"p") {
                        open.resize(i);
                        break;
                    }
                    // A p outside the nearest such element stays open: a div inside a td does not
                    // close a p around the table.
                    if (endsParagraph(open[i].name))
                        break;
                }
            }
            bool cut = name == u"h1";
            if (cut) {
                // An h1 cuts wherever it stands, even in a table or list, and is not counted as a
                // block itself.
                blocks = 0;
            } else if (blocksPerPiece > 0
                       && oneOf(name,
                                {"p", "div", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote",
                                 "center", "address", "hr"})
                       && !inTableOrList() && ++blocks > blocksPerPiece) {
                cut = true;
                blocks = 1;
            }
            if (cut) {
                current += QStringView(html).mid(copied, t.begin - copied);
                for (qsizetype i = open.size() - 1; i >= 0; --i)
                    current += QStringLiteral("</") + open[i].name + u'>';
                pieces.append(current);
                current.clear();
                for (const Open &o : std::as_const(open))
                    current += o.raw;
                // The tag that caused the cut is not copied yet, so it becomes part of the new
                // piece, after the reopened elements.
                copied = t.begin;
            }
            if (opens)
                open.append({name, html.mid(t.begin, t.end - t.begin)});
        } else if (t.kind == HtmlToken::EndTag && !nesting.leavesOutEnd(name)) {
            // Closes the nearest element of that name with everything opened inside it; an end tag
            // without a match leaves the list as it is.
            for (qsizetype i = open.size() - 1; i >= 0; --i)
                if (open[i].name == name) {
                    open.resize(i);
                    break;
                }
        }
    }
    current += QStringView(html).mid(copied);
    pieces.append(current);
    return pieces;
}

StoryDocuments::StoryDocuments() = default;
StoryDocuments::~StoryDocuments() = default;

// Takes effect at the next read; stories already laid out keep their formats until then.
void StoryDocuments::setStyle(const ScriptStyle &style)
{
    m_style = style;
}

void StoryDocuments::readStory(Story &story, const QString &html, bool first, bool last)
{
    ReadOptions options;
    options.dropHidden = true;
    options.inlineResourcesOnly = true;
    options.textWidth = m_width;
    // Stacked stories share the page margins: only the first keeps the top one and only the
    // last the bottom one, so the stack is as tall as the script in one piece.
    options.pageTop = first;
    options.pageBottom = last;
    story.doc = readScript(html, m_style, options);
    // A piece without any tag or text (before a first heading) takes no room.
    story.empty = html.trimmed().isEmpty();
    story.height = story.empty ? 0 : story.doc->documentLayout()->documentSize().height();
}

void StoryDocuments::setScript(const QString &html)
{
    const QStringList pieces = splitStories(html);
    m_stories.clear();
    m_stories.resize(pieces.size());
    // When the script starts with a heading, piece 0 is empty and takes no room, so the top page
    // margin goes to piece 1.
    const bool firstIsEmpty = pieces.size() > 1 && pieces[0].trimmed().isEmpty();
    for (qsizetype i = 0; i < pieces.size(); ++i)
        readStory(m_stories[i], pieces[i], i == (firstIsEmpty ? 1 : 0), i == pieces.size() - 1);
    restack();
}

// The width is also kept for stories read later. Text wraps anew, so heights and tops change with
// it.
void StoryDocuments::setWidth(qreal width)
{
    m_width = width;
    for (Story &s : m_stories) {
        s.doc->setTextWidth(width);
        s.height = s.empty ? 0 : s.doc->documentLayout()->documentSize().height();
    }
    restack();
}

// The text is not split: an h1 inside it stays in this story, and the number of stories does not
// change. An index out of range is ignored.
void StoryDocuments::setStoryText(int index, const QString &html)
{
    if (index < 0 || index >= storyCount())
        return;
    const bool firstIsEmpty = storyCount() > 1 && m_stories[0].empty;
    readStory(m_stories[index], html, index == (firstIsEmpty ? 1 : 0), index == storyCount() - 1);
    restack();
}

// Must run after any height changes. Heights 300, 0 and 200 give the tops 0, 300 and 300.
void StoryDocuments::restack()
{
    double top = 0;
    for (Story &s : m_stories) {
        s.top = top;
        top += s.height;
    }
}

// The document stays owned here, and reading its story again replaces it, so callers should not
// keep the pointer across such a call.
const QTextDocument *StoryDocuments::story(int index) const
{
    return index >= 0 && index < storyCount() ? m_stories[index].doc.get() : nullptr;
}

double StoryDocuments::storyTop(int index) const
{
    return index >= 0 && index < storyCount() ? m_stories[index].top : -1;
}

double StoryDocuments::height() const
{
    return m_stories.empty() ? 0 : m_stories.back().top + m_stories.back().height;
}

QList<HeadingPosition> StoryDocuments::headings() const
{
    QList<HeadingPosition> list;
    for (const Story &s : m_stories) {
        if (s.empty)
            continue;
        for (QTextBlock b = s.doc->begin(); b.isValid(); b = b.next()) {
            const std::optional<Element> own = ownElement(b);
            if (!own || !own->is(u"h1"))
                continue;
            // Consecutive blocks of one heading element (a heading with a line break
            // inside) count once.
            const QTextBlock previous = b.previous();
            if (previous.isValid()) {
                const std::optional<Element> before = ownElement(previous);
                if (before && before->serial == own->serial && before->is(u"h1"))
                    continue;
            }
            list.append({own->attribute(u"id"), s.top + blockTop(b)});
        }
    }
    return list;
}

// The first story with the id wins, which matters because an element reopened after a cut repeats
// its id in the later pieces.
double StoryDocuments::elementY(const QString &id) const
{
    for (const Story &s : m_stories) {
        const qreal y = elementTop(s.doc.get(), id);
        if (y >= 0)
            return s.top + y;
    }
    return -1;
}

double StoryDocuments::cursorY() const
{
    for (const Story &s : m_stories)
        if (const std::optional<int> pos = findPrompterCursor(s.doc.get()))
            return s.top + positionTop(s.doc.get(), *pos);
    return -1;
}

// Draws the part of the stack from top to top + rows, with top at the painter's y 0. For a story
// at 500 with height 300, a view at 600 with 100 rows moves the painter by -100 and clips to 100
// to 200 in the story's own coordinates.
void StoryDocuments::paint(QPainter *painter, double top, double rows) const
{
    for (const Story &s : m_stories) {
        if (s.empty || s.top + s.height <= top || s.top >= top + rows)
            continue;
        painter->save();
        painter->translate(0, s.top - top);
        const QRectF clip(0, top - s.top, m_width, rows);
        paintDocument(painter, s.doc.get(), clip.intersected(QRectF(0, 0, m_width, s.height)));
        painter->restore();
    }
}

} // namespace script
