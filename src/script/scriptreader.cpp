#include "scriptreader.h"

#include "inlinedocument.h"

#include <script/htmltokenizer.h>
#include <script/nestinglimit.h>
#include <script/scriptobjects.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace script {

namespace {

// Markers: a kind character and two digits in U+E000..U+EFFF (an index below 2^24).
constexpr char16_t kOpen = 0xF8F0;
constexpr char16_t kClose = 0xF8F1;
constexpr char16_t kEmpty = 0xF8F2;
constexpr char16_t kBlock = 0xF8F3;
constexpr char16_t kLiteral = 0xF8F4;
constexpr int kMarkerLength = 3;

// The deepest nesting of tables the reader keeps. Qt lays a table out twice for each table
// around it, so every further level doubles the layout's work. A deeper table loses its table
// tags and each of its cells ends with a line break.
constexpr qsizetype kMaxTableNesting = 4;

bool isPrivateUse(char16_t c)
{
    return c >= 0xE000 && c <= 0xF8FF;
}

// White space as HTML has it (no-break spaces are text).
bool isHtmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool oneOf(QStringView name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Tags Qt's importer understands.
bool isKnownTag(QStringView n)
{
    return oneOf(n, {"a",     "address", "b",     "big",  "blockquote", "br",  "caption", "center",
                     "cite",  "code",    "dd",    "dfn",  "div",        "dl",  "dt",      "em",
                     "font",  "h1",      "h2",    "h3",   "h4",         "h5",  "h6",      "hr",
                     "i",     "img",     "kbd",   "li",   "nobr",       "ol",  "p",       "pre",
                     "s",     "samp",    "small", "span", "strong",     "sub", "sup",     "table",
                     "tbody", "td",      "tfoot", "th",   "thead",      "tr",  "tt",      "u",
                     "ul",    "var",     "del",   "ins",  "strike"});
}

// Block elements the layer records on the blocks inside them.
bool isRecordedBlock(QStringView n)
{
    return oneOf(n,
                 {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "center",
                  "address", "dt", "dd", "li", "td", "th"});
}

// Other tags that start a new block (Qt builds them from lists, tables and rules).
bool isStructural(QStringView n)
{
    return oneOf(n, {"ul", "ol", "dl", "table", "tbody", "thead", "tfoot", "tr", "caption"});
}

bool isTablePart(QStringView n)
{
    return oneOf(n, {"table", "tbody", "thead", "tfoot", "tr", "td", "th", "caption"});
}

bool startsBlock(QStringView n)
{
    return isRecordedBlock(n) || isStructural(n) || n == u"hr";
}

bool isVoid(QStringView n)
{
    return oneOf(n, {"br", "img", "hr", "meta", "link", "col", "wbr", "input", "base"});
}

// Attributes that Qt turns into formatting itself; all others ride with the element.
bool qtHandles(QStringView tag, QStringView attr)
{
    if (oneOf(attr, {"style", "align", "dir", "bgcolor"}))
        return true;
    if (tag == u"font")
        return oneOf(attr, {"color", "size", "face"});
    if (tag == u"a")
        return attr == u"href"; // an anchor's name rides with the element: Qt keeps no names
    if (tag == u"img")
        return oneOf(attr, {"src", "width", "height", "alt"});
    if (oneOf(tag, {"table", "td", "th", "tr"}))
        return oneOf(attr,
                     {"width", "height", "border", "cellspacing", "cellpadding", "colspan",
                      "rowspan", "valign"});
    if (oneOf(tag, {"ol", "ul"}))
        return oneOf(attr, {"type", "start"});
    return false;
}

class Emitter
{
public:
    Emitter(const QString &html, const ScriptStyle &style, const ReadOptions &options)
        : m_html(html)
        , m_style(style)
        , m_options(options)
    { }

    QString run();

    std::vector<Element> elements;
    std::vector<QStringList> contexts;
    // Per context: the direction its block takes from the nearest enclosing block element that
    // names one. Qt's importer lets a paragraph's direction run on into the next paragraph when
    // an inline element ends the first, so the layer sets each block's direction itself.
    std::vector<Qt::LayoutDirection> directions;

private:
    enum class Kind { Block, Structural, InlineRecord, Plain, Carrier };
    struct Open
    {
        QString name; // lower case
        Kind kind;
        int element = -1;
        bool spanned = false;
        int flushesAtOpen = 0;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    };

    void start(const HtmlToken &t);
    void end(const HtmlToken &t);
    void text(QStringView raw);
    void closeTop();
    void dropTrailingBlanks();
    void breakLine();
    void closeImplicitParagraph(QStringView newTag);
    void flushContent();
    void closeInline(int element);
    void marker(char16_t kind, int index);
    bool startsSkip(const HtmlToken &t, const QString &name, const ElementStyle &st);

    const QString &m_html;
    const ScriptStyle &m_style;
    ReadOptions m_options;
    QString m_out;
    QString m_pending; // inline markers waiting for the next content
    std::vector<Open> m_stack;
    bool m_blockBoundary = true;
    int m_flushes = 0;
    int m_serial = 0;
    // Skipping a dropped element: its name and nesting depth; the stack size when it began.
    QString m_skipName;
    int m_skipDepth = 0;
    bool m_skipEndsAtBlock = false;
    NestingLimit m_nesting;
    // Tables read without their table tags, below the deepest nesting of tables: open ones.
    int m_flatTables = 0;
};

QString markerText(char16_t kind, int index)
{
    QString s(3, Qt::Uninitialized);
    s[0] = QChar(kind);
    s[1] = QChar(char16_t(0xE000 + ((index >> 12) & 0xFFF)));
    s[2] = QChar(char16_t(0xE000 + (index & 0xFFF)));
    return s;
}

void Emitter::marker(char16_t kind, int index)
{
    m_out += markerText(kind, index);
}

void Emitter::flushContent()
{
    if (m_blockBoundary) {
        QStringList context;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        for (Open &o : m_stack) {
            if (o.kind == Kind::Block)
                context.append(elements[o.element].encode());
            if (o.direction != Qt::LayoutDirectionAuto)
                direction = o.direction;
        }
        contexts.push_back(context);
        directions.push_back(direction);
        marker(kBlock, int(contexts.size() - 1));
        m_blockBoundary = false;
        ++m_flushes;
    }
    m_out += m_pending;
    m_pending.clear();
}

void Emitter::closeInline(int element)
{
    const QString open = markerText(kOpen, element);
    const qsizetype at = m_pending.indexOf(open);
    if (at >= 0) {
        // Nothing inside: the empty element stands here.
        m_pending.remove(at, open.size());
        flushContent();
        m_out += open;
        marker(kClose, element);
    } else if (m_blockBoundary) {
        // Between blocks: the element ends where the next content begins, so that no block
        // is made for the marker alone.
        m_pending += markerText(kClose, element);
    } else {
        marker(kClose, element);
    }
}

void Emitter::text(QStringView raw)
{
    // Leading blanks go before the block marker, where Qt drops them at a block's start.
    qsizetype content = 0;
    while (content < raw.size() && raw[content].isSpace())
        ++content;
    m_out += raw.first(content);
    if (content == raw.size())
        return;
    flushContent();
    // Plain characters go over in runs; a private-use character becomes a literal marker, and a
    // "<" the tokenizer saw as text stays text for Qt.
    qsizetype run = content;
    for (qsizetype i = content; i < raw.size(); ++i) {
        const char16_t c = raw[i].unicode();
        if (!isPrivateUse(c) && c != u'<')
            continue;
        m_out += raw.sliced(run, i - run);
        if (c == u'<')
            m_out += QStringLiteral("&lt;");
        else
            marker(kLiteral, c - 0xE000);
        run = i + 1;
    }
    m_out += raw.sliced(run);
}

bool Emitter::startsSkip(const HtmlToken &t, const QString &name, const ElementStyle &st)
{
    const bool dropped
        = oneOf(name, {"head", "style", "script", "title"}) || (m_options.dropHidden && st.hidden);
    if (!dropped)
        return false;
    if (!t.selfClosing && !isVoid(name) && name != u"promptercursor") {
        m_skipName = name;
        m_skipDepth = 1;
        m_skipEndsAtBlock = name == u"p";
    }
    return true;
}

void Emitter::breakLine()
{
    // Where a block that was left out begins or ends, a line break keeps its words apart.
    if (!m_blockBoundary && !m_out.endsWith(QStringLiteral("<br />")))
        m_out += QStringLiteral("<br />");
}

void Emitter::dropTrailingBlanks()
{
    // Blanks at a block's end show nothing in HTML; Qt would keep them as text after an inline
    // element. Inside pre they are the text.
    for (const Open &o : m_stack)
        if (o.name == u"pre")
            return;
    qsizetype end = m_out.size();
    while (end > 0 && isHtmlBlank(m_out[end - 1]))
        --end;
    m_out.truncate(end);
}

void Emitter::closeTop()
{
    if (m_stack.back().kind == Kind::Block || m_stack.back().kind == Kind::Structural)
        dropTrailingBlanks();
    const Open o = m_stack.back();
    m_stack.pop_back();
    switch (o.kind) {
    case Kind::Block:
        if (m_flushes == o.flushesAtOpen) {
            // An empty block element still gets its block (Qt would drop an empty <p></p>).
            m_stack.push_back(o);
            m_blockBoundary = true;
            flushContent();
            m_stack.pop_back();
        }
        m_out += QStringLiteral("</") + o.name + u'>';
        m_blockBoundary = true;
        break;
    case Kind::Structural:
        m_out += QStringLiteral("</") + o.name + u'>';
        m_blockBoundary = true;
        break;
    case Kind::InlineRecord:
        closeInline(o.element);
        m_out += QStringLiteral("</") + o.name + u'>';
        break;
    case Kind::Plain:
        m_out += QStringLiteral("</") + o.name + u'>';
        break;
    case Kind::Carrier:
        closeInline(o.element);
        if (o.spanned)
            m_out += QStringLiteral("</span>");
        break;
    }
}

void Emitter::closeImplicitParagraph(QStringView newTag)
{
    // A block start tag ends an open paragraph (and a new item ends the open item), as in HTML.
    for (qsizetype i = qsizetype(m_stack.size()) - 1; i >= 0; --i) {
        const Open &o = m_stack[i];
        if (o.name == u"p" || (newTag == u"li" && o.name == u"li")) {
            while (qsizetype(m_stack.size()) > i)
                closeTop();
            return;
        }
        if (o.kind == Kind::Block || o.kind == Kind::Structural)
            return;
    }
}

void Emitter::start(const HtmlToken &t)
{
    const QString name = t.name.toLower();
    if (name == u"html" || name == u"body" || name == u"meta" || name == u"link")
        return;
    Element e;
    e.tag = t.name;
    e.selfClosing = t.selfClosing;
    e.serial = ++m_serial;
    QString qtAttributes;
    QString ownStyle;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    const bool known = isKnownTag(name);
    for (const auto &[attrName, value] : t.attributes) {
        const QString lower = attrName.toLower();
        if (lower == u"dir") {
            const QString d = value.trimmed();
            if (d.compare(u"rtl", Qt::CaseInsensitive) == 0)
                direction = Qt::RightToLeft;
            else if (d.compare(u"ltr", Qt::CaseInsensitive) == 0)
                direction = Qt::LeftToRight;
        }
        if (known && lower == u"style")
            ownStyle = value;
        else if (known && qtHandles(name, lower))
            qtAttributes += u' ' + lower + QStringLiteral("=\"") + escapeAttribute(value) + u'"';
        else
            e.attributes.append({attrName, value});
    }
    const ElementStyle st = m_style.elementStyle(e);
    if (startsSkip(t, name, st))
        return;
    if (isTablePart(name)) {
        const auto tables = std::count_if(m_stack.begin(), m_stack.end(),
                                          [](const Open &o) { return o.name == u"table"; });
        if (m_flatTables > 0 || (name == u"table" && tables >= kMaxTableNesting)) {
            if (name == u"table")
                ++m_flatTables;
            return;
        }
    }
    const bool opens = known ? !isVoid(name) : !t.selfClosing && name != u"promptercursor";
    if (opens && m_nesting.leavesOutStart(name, qsizetype(m_stack.size()))) {
        if (startsBlock(name))
            breakLine();
        return;
    }
    QString style = st.qtCss + ownStyle;
    const auto qtTag = [&](bool selfClose) {
        QString s = u'<' + name + qtAttributes;
        if (!style.isEmpty())
            s += QStringLiteral(" style=\"") + escapeAttribute(style) + u'"';
        s += selfClose ? QStringLiteral(" />") : QStringLiteral(">");
        return s;
    };

    if (known) {
        if (startsBlock(name)) {
            closeImplicitParagraph(name);
            dropTrailingBlanks();
            m_blockBoundary = true;
        } else if (isVoid(name)) {
            flushContent(); // a line break or a picture is content; other inline tags are not
        }
        if (isVoid(name)) {
            m_out += qtTag(true);
            if (name == u"hr")
                m_blockBoundary = true;
            return;
        }
        m_out += qtTag(false);
        Open o {name, Kind::Plain, -1, false, m_flushes};
        if (isRecordedBlock(name)) {
            o.kind = Kind::Block;
            o.direction = direction;
        } else if (isStructural(name)) {
            o.kind = Kind::Structural;
            o.direction = direction;
        } else if (!e.attributes.isEmpty()) {
            o.kind = Kind::InlineRecord;
        }
        if (o.kind == Kind::Block || o.kind == Kind::InlineRecord) {
            o.element = int(elements.size());
            elements.push_back(e);
        }
        if (o.kind == Kind::InlineRecord)
            m_pending += markerText(kOpen, o.element);
        m_stack.push_back(o);
        return;
    }

    // An element Qt does not know: carried by markers, styled through a span. Its start marker
    // waits for its first content (an element around blocks must not make a block of its own).
    const int index = int(elements.size());
    elements.push_back(e);
    if (name == u"promptercursor" || t.selfClosing) {
        flushContent();
        marker(kEmpty, index);
        return;
    }
    Open o {name, Kind::Carrier, index, !st.qtCss.isEmpty(), m_flushes};
    if (o.spanned)
        m_out
            += QStringLiteral("<span style=\"") + escapeAttribute(st.qtCss) + QStringLiteral("\">");
    m_pending += markerText(kOpen, index);
    m_stack.push_back(o);
}

void Emitter::end(const HtmlToken &t)
{
    const QString name = t.name.toLower();
    if (m_flatTables > 0 && isTablePart(name)) {
        if (name == u"table") {
            --m_flatTables;
        } else if (oneOf(name, {"td", "th", "caption"})) {
            breakLine();
        }
        return;
    }
    if (m_nesting.leavesOutEnd(name)) {
        if (startsBlock(name))
            breakLine();
        return;
    }
    for (qsizetype i = qsizetype(m_stack.size()) - 1; i >= 0; --i) {
        if (m_stack[i].name == name) {
            while (qsizetype(m_stack.size()) > i)
                closeTop();
            return;
        }
    }
    // An end tag without its start tag is left out.
}

QString Emitter::run()
{
    const QList<HtmlToken> tokens = tokenizeHtml(m_html);
    m_out.reserve(m_html.size() + m_html.size() / 4);
    for (const HtmlToken &t : tokens) {
        if (m_skipDepth > 0) {
            const QString name = t.name.toLower();
            if (t.kind == HtmlToken::StartTag && name == m_skipName && !t.selfClosing) {
                ++m_skipDepth;
                continue;
            }
            if (t.kind == HtmlToken::EndTag && name == m_skipName) {
                --m_skipDepth;
                continue;
            }
            // A dropped paragraph also ends where the next block begins, and a dropped element
            // ends with the element around it, so that an unclosed tag cannot hide the rest.
            bool ends = false;
            if (t.kind == HtmlToken::StartTag && m_skipEndsAtBlock && startsBlock(name))
                ends = true;
            if (t.kind == HtmlToken::EndTag)
                for (const Open &o : m_stack)
                    if (o.name == name)
                        ends = true;
            if (!ends)
                continue;
            m_skipDepth = 0;
        }
        switch (t.kind) {
        case HtmlToken::Text:
            text(QStringView(m_html).mid(t.begin, t.end - t.begin));
            break;
        case HtmlToken::StartTag:
            start(t);
            break;
        case HtmlToken::EndTag:
            end(t);
            break;
        case HtmlToken::Comment:
        case HtmlToken::Other:
            break;
        }
    }
    while (!m_stack.empty())
        closeTop();
    dropTrailingBlanks();
    return m_out;
}

struct Event
{
    int pos;
    char16_t kind;
    int index;
};

struct Edit
{
    int pos;
    int length;
    QString text;
    QTextCharFormat format;
};

QStringList encodeStack(const std::vector<Element> &elements, const QList<int> &stack)
{
    QStringList list;
    list.reserve(stack.size());
    for (int i : stack)
        list.append(elements[i].encode());
    return list;
}

QTextCharFormat afterObject(const ElementStyle &st, const QStringList &stack)
{
    QTextCharFormat f;
    f.setObjectType(AfterContentObject);
    f.setProperty(AfterText, st.afterText);
    f.setProperty(AfterColor, st.afterColor);
    f.setProperty(AfterBackground, st.afterBackground);
    f.setProperty(AfterPadding, st.afterPadding);
    f.setProperty(AfterBold, st.afterBold);
    setElements(f, InlineElements, stack);
    return f;
}

// Turns the markers of the imported document into properties and objects.
void applyMarkers(QTextDocument *doc, const Emitter &em, const ScriptStyle &style)
{
    std::vector<Event> events;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const int base = b.position();
        for (qsizetype i = 0; i + 2 < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < kOpen || c > kLiteral)
                continue;
            const int index
                = ((text[i + 1].unicode() - 0xE000) << 12) | (text[i + 2].unicode() - 0xE000);
            events.push_back({base + int(i), c, index});
            i += 2;
        }
    }

    QTextCursor cursor(doc);
    std::vector<Edit> edits;
    QList<int> stack;
    int previous = 0;
    int lastBlockNumber = -1;
    for (size_t k = 0; k < events.size(); ++k) {
        const Event &e = events[k];
        if (!stack.isEmpty() && e.pos > previous) {
            cursor.setPosition(previous);
            cursor.setPosition(e.pos, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            setElements(f, InlineElements, encodeStack(em.elements, stack));
            cursor.mergeCharFormat(f);
        }
        previous = e.pos + kMarkerLength;
        switch (e.kind) {
        case kOpen:
            if (k + 1 < events.size() && events[k + 1].kind == kClose
                && events[k + 1].index == e.index && events[k + 1].pos == e.pos + kMarkerLength) {
                // An element without content: kept as the element around its after-content, or
                // as an empty-element object.
                const Element &el = em.elements[e.index];
                const ElementStyle st = style.elementStyle(el);
                QList<int> inner = stack;
                inner.append(e.index);
                if (!st.afterText.isEmpty()) {
                    edits.push_back({e.pos, 2 * kMarkerLength,
                                     QString(QChar::ObjectReplacementCharacter),
                                     afterObject(st, encodeStack(em.elements, inner))});
                } else {
                    Element copy = el;
                    copy.selfClosing = false;
                    QTextCharFormat f;
                    f.setObjectType(EmptyElementObject);
                    f.setProperty(EmptyElement, copy.encode());
                    setElements(f, InlineElements, encodeStack(em.elements, stack));
                    edits.push_back(
                        {e.pos, 2 * kMarkerLength, QString(QChar::ObjectReplacementCharacter), f});
                }
                ++k;
                previous = e.pos + 2 * kMarkerLength;
                break;
            }
            stack.append(e.index);
            edits.push_back({e.pos, kMarkerLength, {}, {}});
            break;
        case kClose: {
            const ElementStyle st = style.elementStyle(em.elements[e.index]);
            if (!st.afterText.isEmpty() && stack.contains(e.index))
                edits.push_back({e.pos, kMarkerLength, QString(QChar::ObjectReplacementCharacter),
                                 afterObject(st, encodeStack(em.elements, stack))});
            else
                edits.push_back({e.pos, kMarkerLength, {}, {}});
            // Qt may drop an open marker (text it takes out, such as a NUL): then the close
            // closes nothing.
            if (const qsizetype open = stack.lastIndexOf(e.index); open >= 0)
                stack.removeAt(open);
            break;
        }
        case kEmpty: {
            const Element &el = em.elements[e.index];
            const ElementStyle st = style.elementStyle(el);
            if (!st.afterText.isEmpty()) {
                QList<int> inner = stack;
                inner.append(e.index);
                edits.push_back({e.pos, kMarkerLength, QString(QChar::ObjectReplacementCharacter),
                                 afterObject(st, encodeStack(em.elements, inner))});
            } else {
                QTextCharFormat f;
                f.setObjectType(EmptyElementObject);
                f.setProperty(EmptyElement, el.encode());
                setElements(f, InlineElements, encodeStack(em.elements, stack));
                edits.push_back(
                    {e.pos, kMarkerLength, QString(QChar::ObjectReplacementCharacter), f});
            }
            break;
        }
        case kBlock: {
            const QTextBlock block = doc->findBlock(e.pos);
            if (block.blockNumber() != lastBlockNumber) {
                lastBlockNumber = block.blockNumber();
                cursor.setPosition(e.pos);
                QTextBlockFormat f;
                if (!em.contexts[e.index].isEmpty())
                    setElements(f, BlockElements, em.contexts[e.index]);
                if (block.blockFormat().layoutDirection() != em.directions[e.index])
                    f.setLayoutDirection(em.directions[e.index]);
                if (f.propertyCount() > 0)
                    cursor.mergeBlockFormat(f);
            }
            edits.push_back({e.pos, kMarkerLength, {}, {}});
            break;
        }
        case kLiteral: {
            cursor.setPosition(e.pos + kMarkerLength);
            edits.push_back({e.pos, kMarkerLength, QString(QChar(char16_t(0xE000 + e.index))),
                             cursor.charFormat()});
            break;
        }
        }
    }

    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        cursor.setPosition(it->pos);
        cursor.setPosition(it->pos + it->length, QTextCursor::KeepAnchor);
        if (it->text.isEmpty()) {
            cursor.removeSelectedText();
            continue;
        }
        QTextCharFormat f = it->format;
        if (f.objectType() != QTextFormat::NoObject) {
            // The object takes the font and colours around it, and the layer's properties.
            QTextCursor before(doc);
            before.setPosition(it->pos);
            QTextCharFormat base = before.charFormat();
            base.clearProperty(InlineElements);
            base.clearProperty(QTextFormat::AnchorHref);
            base.merge(f);
            if (!f.hasProperty(InlineElements))
                base.clearProperty(InlineElements);
            f = base;
        }
        cursor.insertText(it->text, f);
    }
}

// Qt sizes headings, and the relative sizes inside them (big, small, font size, size keywords),
// by an adjustment that wins over a pixel size: the heading's own size replaces the adjustment
// on every fragment (a size in pixels or points of the fragment's own stays). The fragments are
// collected first: a changed format can merge a fragment with its neighbour, which would leave a
// walk over the fragments pointing at freed ones.
void applyHeadingSize(QTextCursor &cursor, const QTextBlock &b, qreal fontPx)
{
    struct Change
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat cf = fragment.charFormat();
        if (!cf.hasProperty(QTextFormat::FontSizeAdjustment))
            continue;
        cf.clearProperty(QTextFormat::FontSizeAdjustment);
        if (!cf.hasProperty(QTextFormat::FontPixelSize)
            && !cf.hasProperty(QTextFormat::FontPointSize))
            cf.setProperty(QTextFormat::FontPixelSize, fontPx);
        changes.push_back({fragment.position(), fragment.position() + fragment.length(), cf});
    }
    for (const Change &c : changes) {
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(c.format);
    }
    QTextCharFormat blockChar = b.charFormat();
    if (blockChar.hasProperty(QTextFormat::FontSizeAdjustment)) {
        blockChar.clearProperty(QTextFormat::FontSizeAdjustment);
        blockChar.setProperty(QTextFormat::FontPixelSize, fontPx);
        cursor.setPosition(b.position());
        cursor.setBlockCharFormat(blockChar);
    }
}

// What the style asks of blocks beyond Qt's import: bands, heading sizes, the end bar, line height.
void applyBlockStyle(QTextDocument *doc, const ScriptStyle &style)
{
    QTextCursor cursor(doc);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        bool changed = false;
        std::optional<Element> own = ownElement(b);
        if (bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            Element hr;
            hr.tag = QStringLiteral("hr");
            const ElementStyle st = style.elementStyle(hr);
            if (st.fixedHeight > 0 || st.band.isValid()) {
                bf.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
                QStringList context = encodedElements(bf, BlockElements);
                context.append(hr.encode());
                setElements(bf, BlockElements, context);
                if (st.fixedHeight > 0) {
                    bf.setLineHeight(st.fixedHeight, QTextBlockFormat::FixedHeight);
                    bf.setProperty(BandHeight, st.fixedHeight);
                }
                if (st.band.isValid())
                    bf.setProperty(BandColor, st.band);
                changed = true;
            }
            own.reset();
        } else if (style.lineHeightPercent() > 0) {
            bf.setLineHeight(style.lineHeightPercent(), QTextBlockFormat::ProportionalHeight);
            changed = true;
        }
        if (own) {
            const ElementStyle st = style.elementStyle(*own);
            if (st.band.isValid()) {
                const QList<qreal> &p = st.bandPadding;
                bf.setProperty(BandColor, st.band);
                bf.setProperty(BandPadding, QVariant::fromValue(p));
                bf.setLeftMargin(bf.leftMargin() + p[0]);
                bf.setTopMargin(bf.topMargin() + p[1]);
                bf.setRightMargin(bf.rightMargin() + p[2]);
                bf.setBottomMargin(bf.bottomMargin() + p[3]);
                changed = true;
            }
            if (st.fontPx > 0 && bf.headingLevel() > 0)
                applyHeadingSize(cursor, b, st.fontPx);
        }
        if (changed) {
            cursor.setPosition(b.position());
            cursor.setBlockFormat(bf);
        }
    }
}

// Line ends as an HTML parser takes them: CR LF and a lone CR become LF. Qt's importer would keep
// the CR as text, a blank at the end of the block before it.
QString normalizedLineEnds(const QString &html)
{
    if (!html.contains(u'\r'))
        return html;
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html[i] != u'\r')
            out += html[i];
        else if (i + 1 >= html.size() || html[i + 1] != u'\n')
            out += u'\n';
    }
    return out;
}

} // namespace

std::unique_ptr<QTextDocument> readScript(const QString &html, const ScriptStyle &style,
                                          const ReadOptions &options)
{
    const QString source = normalizedLineEnds(html);
    Emitter emitter(source, style, options);
    const QString marked = emitter.run();
    std::unique_ptr<QTextDocument> doc = options.inlineResourcesOnly
        ? std::make_unique<InlineDocument>()
        : std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    style.applyToDocument(doc.get());
    doc->setHtml(marked);
    style.applyToDocument(doc.get());
    {
        // One edit block: inside it a cursor never asks for the layout (which would then be
        // created and re-laid on every edit that follows).
        QTextCursor batch(doc.get());
        batch.beginEditBlock();
        applyMarkers(doc.get(), emitter, style);
        applyBlockStyle(doc.get(), style);
        batch.endEditBlock();
    }
    // Qt drops the top margin of a document's first block, where a heading's band needs it: the
    // page keeps it.
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setTopMargin((options.pageTop ? frame.topMargin() : 0)
                       + doc->begin().blockFormat().topMargin());
    if (!options.pageBottom)
        frame.setBottomMargin(0);
    doc->rootFrame()->setFrameFormat(frame);
    // Last: the handlers need the layout, and a layout re-lays the document on every edit. Qt's
    // layout lays nothing out while the page size is null, so the handlers are in place before
    // the one layout that setting the width starts (objects laid out before their handler is
    // registered would need the whole document laid out again).
    doc->setPageSize(QSizeF(0, 0));
    registerScriptObjects(doc.get());
    if (options.inlineResourcesOnly)
        registerInlineImages(doc.get());
    if (!options.deferLayout)
        doc->setTextWidth(options.textWidth);
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    return doc;
}

void moveDocumentToThread(QTextDocument *doc, QThread *thread)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextLayout *layout = b.layout();
        layout->setFont(layout->font()); // forgets the engines it cached, keeps its lines
    }
    doc->moveToThread(thread);
}

} // namespace script
