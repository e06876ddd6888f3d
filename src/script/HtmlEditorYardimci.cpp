/*
 * Finds and changes script elements in a QTextDocument, where block and character formats carry
 * the encoded elements. FindNodesByTag is the base: it turns formats back into position ranges,
 * HeaderNodes narrows these to story headings, and the id, move and marker functions build on the
 * two. The ranges are plain numbers, valid until the text changes, so functions that edit either
 * work from the end backwards or look blocks up again. Story moves go by heading id, so
 * EnsureStoryIds should have run before them. The two style functions at the end work on HTML text
 * and touch no document.
 */
#include "HtmlEditorYardimci.h"

#include <script/editorsupport.h>
#include <script/htmltokenizer.h>

#include <tessaris/GenelYardimci.h>

#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>

using script::Element;
using script::ScriptNode;

namespace {

bool sameTag(const Element &e, const QString &tag)
{
    return e.tag.compare(tag, Qt::CaseInsensitive) == 0;
}

// The last entry of a block's element list is its own element and those before it are its
// containers, so just the last is replaced. A block with an empty list keeps it.
QTextBlockFormat withOwn(QTextBlockFormat format, const Element &own)
{
    QStringList list = script::encodedElements(format, script::BlockElements);
    if (!list.isEmpty())
        list.last() = own.encode();
    script::setElements(format, script::BlockElements, list);
    return format;
}

// The stories: block number of each heading's first block and its id, from HeaderNodes, so that
// story moves and the heading list count the same headings.
struct Story
{
    int block;
    QString id;
};

QList<Story> stories(const QTextDocument *doc)
{
    QList<Story> list;
    // An empty document yields no heading list at all, which gives an empty story list here.
    if (const auto headers = HeaderNodes(doc)) {
        for (const ScriptNode &n : *headers)
            list.append({doc->findBlock(n.position).blockNumber(), n.element.attribute(u"id")});
    }
    return list;
}

} // namespace

// Walks the blocks and, where no block element matches, the text fragments inside them. One
// element may span several blocks or fragments, each with its own copy of the element, so extend
// joins neighbouring pieces that share a serial into one node. Text without a match gives an empty
// list, which is different from none.
std::optional<QList<ScriptNode>> FindNodesByTag(const QTextDocument *Doc, const QString &Tag)
{
    if (Doc->isEmpty())
        return std::nullopt;
    QList<ScriptNode> nodes;
    // A node grows while the same element (by serial) continues.
    const auto extend = [&](const Element &e, int position, int end, bool block) {
        if (!nodes.isEmpty()) {
            ScriptNode &last = nodes.last();
            // The - 1 bridges the separator between two blocks, which a node's length leaves out.
            // A first block "Hello" at 0 gives length 5 and the next block starts at 6: 0 + 5 >= 6
            // - 1, so they join and the length becomes the second block's end minus 0.
            if (last.block == block && last.element.serial == e.serial
                && sameTag(last.element, e.tag) && last.position + last.length >= position - 1) {
                last.length = end - last.position;
                return;
            }
        }
        nodes.append({e, position, end - position, block});
    };
    for (QTextBlock b = Doc->begin(); b.isValid(); b = b.next()) {
        bool matched = false;
        for (const Element &e : script::blockElements(b.blockFormat())) {
            if (sameTag(e, Tag)) {
                // A block's length counts its separator, so the end used here lies just before it.
                extend(e, b.position(), b.position() + b.length() - 1, true);
                matched = true;
                break;
            }
        }
        // The whole block already belongs to a match, so inline elements in it with the same tag
        // are not listed.
        if (matched)
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            QList<Element> elements = script::inlineElements(f);
            // An empty element is stored as a property of its object character, outside the inline
            // list. Added last, it counts as the innermost element.
            if (f.objectType() == script::EmptyElementObject)
                elements.append(Element::decode(f.stringProperty(script::EmptyElement)));
            for (const Element &e : std::as_const(elements)) {
                if (sameTag(e, Tag)) {
                    extend(e, fragment.position(), fragment.position() + fragment.length(), false);
                    break;
                }
            }
        }
    }
    return nodes;
}

// Callers can tell an empty document (none) from one that has text but no story heading (an empty
// list).
std::optional<QList<ScriptNode>> HeaderNodes(const QTextDocument *Doc)
{
    auto nodes = FindNodesByTag(Doc, QStringLiteral("h1"));
    if (nodes) {
        // A heading inside a table cell, or an inline one, does not start a story: a story is a
        // run of the script's own blocks, which a move can take out whole.
        nodes->removeIf([Doc](const ScriptNode &n) {
            return !n.block || Doc->frameAt(n.position) != Doc->rootFrame();
        });
    }
    return nodes;
}

QStringList HeaderIds(const QTextDocument *Doc)
{
    QStringList ids;
    if (const auto headers = HeaderNodes(Doc))
        for (const ScriptNode &n : *headers)
            ids.append(n.element.attribute(u"id"));
    return ids;
}

// Looks at the formats directly instead of HeaderNodes, so headings in table cells and inline
// headings count here too.
bool IsInsideHeader(const QTextDocument *Doc, int Position)
{
    const QTextBlock b = Doc->findBlock(Position);
    for (const Element &e : script::blockElements(b.blockFormat()))
        if (e.is(u"h1"))
            return true;
    // QTextCursor wants a non-const document; the cast serves reading the format and changes
    // nothing.
    QTextCursor c(const_cast<QTextDocument *>(Doc));
    c.setPosition(Position);
    for (const Element &e : script::inlineElements(c.charFormat()))
        if (e.is(u"h1"))
            return true;
    return false;
}

// Works in two steps: the formats at the caret tell which element is the innermost match, then
// FindNodesByTag supplies its full range.
std::optional<ScriptNode> FindCaretAncestor(const QTextCursor &Cursor, const QString &Tag)
{
    const QTextDocument *doc = Cursor.document();
    const int position = Cursor.position();
    // The innermost element first: inline elements around the character at the caret, then the
    // block elements from the block's own outward.
    QList<Element> chain;
    QTextCursor probe(Cursor);
    probe.clearSelection();
    // charFormat describes the character before a cursor, so the probe steps one to the right to
    // read the one at the caret. At the end of a block there is none, and the character before is
    // used.
    if (!probe.atBlockEnd())
        probe.movePosition(QTextCursor::NextCharacter);
    const QList<Element> inlines = script::inlineElements(probe.charFormat());
    for (auto it = inlines.rbegin(); it != inlines.rend(); ++it)
        chain.append(*it);
    const QList<Element> blocks = script::blockElements(Cursor.block().blockFormat());
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        chain.append(*it);
    for (const Element &e : std::as_const(chain)) {
        if (!sameTag(e, Tag))
            continue;
        const auto nodes = FindNodesByTag(doc, Tag);
        if (!nodes)
            return std::nullopt;
        // The serial alone is not enough, as one element can be listed in several separate runs.
        // The caret may stand at either edge of the range.
        for (const ScriptNode &n : *nodes)
            if (n.element.serial == e.serial && n.position <= position
                && position <= n.position + n.length)
                return n;
        // FindNodesByTag does not look inside a match, so an element nested in another of the same
        // tag is not in its list. The element is still returned, with an empty range at the caret.
        return ScriptNode {e, position, 0, false};
    }
    return std::nullopt;
}

// Headers passed in must come from the document's present state, because their positions are used
// as they are. Giving out ids changes formats and no text, so the positions of later headings stay
// right during the loop.
bool EnsureStoryIds(QTextDocument *Doc, const std::optional<QList<ScriptNode>> &Headers)
{
    const std::optional<QList<ScriptNode>> headers = Headers ? Headers : HeaderNodes(Doc);
    if (!headers)
        return false;
    QSet<QString> seen;
    bool changed = false;
    QTextCursor cursor(Doc);
    for (const ScriptNode &h : *headers) {
        QString id = h.element.attribute(u"id").trimmed();
        // Ids are remembered in lower case, so "ABCDEF123456" after "abcdef123456" counts as a
        // repeat.
        if (id.size() != 12 || seen.contains(id.toLower())) {
            // The edit block opens at the first new id: even an empty one would tell the
            // document's listeners (the story list's rebuild timer) of a change.
            if (!changed)
                cursor.beginEditBlock();
            do
                id = RandomText(12, true, false, true, false);
            while (seen.contains(id));
            Element e = h.element;
            e.setAttribute(QStringLiteral("id"), id);
            // A heading may span several blocks, and each carries its own copy of the element, so
            // all of them get the new id. For a heading at 20 with length 5 the following block
            // starts at 26, which is past 25 and ends the loop; an empty heading still gets its
            // one block.
            for (QTextBlock b = Doc->findBlock(h.position);
                 b.isValid() && b.position() <= h.position + h.length; b = b.next()) {
                cursor.setPosition(b.position());
                cursor.setBlockFormat(withOwn(b.blockFormat(), e));
            }
            changed = true;
        }
        seen.insert(id.toLower());
    }
    if (changed) {
        cursor.endEditBlock();
        if (!Doc->isModified())
            Doc->setModified(true);
    }
    return changed;
}

void RemovePrompterCursors(QTextDocument *Doc)
{
    const auto nodes = FindNodesByTag(Doc, QStringLiteral("promptercursor"));
    if (!nodes)
        return;
    QTextCursor cursor(Doc);
    cursor.beginEditBlock();
    // Goes from the last marker to the first, so a removal does not shift the positions still to
    // be visited.
    for (auto it = nodes->rbegin(); it != nodes->rend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        // A marker is an empty element: its object goes, text around it stays.
        if (cursor.selectedText() == QString(QChar::ObjectReplacementCharacter))
            cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

void InsertPrompterCursor(QTextCursor &Cursor)
{
    // The outer edit block takes in the one in RemovePrompterCursors, so moving the marker is a
    // single undo step. Cursor follows the removals by itself and keeps its place in the text.
    Cursor.beginEditBlock();
    Cursor.clearSelection();
    RemovePrompterCursors(Cursor.document());
    Element marker;
    marker.tag = QStringLiteral("promptercursor");
    marker.selfClosing = true;
    // With a serial of its own the marker is not joined with a neighbouring element by
    // FindNodesByTag.
    marker.serial = script::newElementSerial();
    // Starting from the format at the caret keeps the surrounding inline elements around the
    // marker.
    QTextCharFormat f = Cursor.charFormat();
    f.setObjectType(script::EmptyElementObject);
    f.setProperty(script::EmptyElement, marker.encode());
    // The marker would otherwise become part of a link it is inserted into.
    f.clearProperty(QTextFormat::AnchorHref);
    Cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
    Cursor.endEditBlock();
}

// Works on whole blocks: it copies the story with its block formats, removes it, inserts it at the
// target and writes the formats back. Blocks before the first heading belong to no story and stay
// where they are. With repeated ids the first heading that matches counts.
void MoveStory(QTextDocument *Doc, const QString &Id, const QString &BeforeId)
{
    const QString id = Id.trimmed();
    const QString beforeId = BeforeId.trimmed();
    if (id.isEmpty() || id == beforeId)
        return;
    const QList<Story> list = stories(Doc);
    qsizetype moving = -1;
    qsizetype before = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (moving < 0 && list[i].id.trimmed() == id)
            moving = i;
        if (before < 0 && !beforeId.isEmpty() && list[i].id.trimmed() == beforeId)
            before = i;
    }
    if (moving < 0)
        return;
    const int first = list[moving].block;
    // The story runs up to the next heading; the last one runs to the end of the document. So end
    // is the number of the first block after it.
    const int end = moving + 1 < list.size() ? list[moving + 1].block : Doc->blockCount();
    const int target = before >= 0 ? list[before].block : Doc->blockCount();
    // For a story in blocks 3 to 4, first is 3 and end is 5. A target of 5 is the story right
    // behind it, so the move would change nothing, and no empty undo step is made.
    if (target >= first && target <= end)
        return; // already in front of that story (or at the end)

    QTextCursor cursor(Doc);
    cursor.beginEditBlock();
    // Take the story's blocks out: their text with the separator after each.
    const QTextBlock firstBlock = Doc->findBlockByNumber(first);
    const QTextBlock lastBlock = Doc->findBlockByNumber(end - 1);
    cursor.setPosition(firstBlock.position());
    cursor.setPosition(lastBlock.position() + lastBlock.length() - 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment story = cursor.selection();
    // The block formats are kept apart from the fragment, so the result does not depend on how
    // insertFragment merges formats at its edges.
    QList<QTextBlockFormat> formats;
    for (QTextBlock b = firstBlock; b.isValid() && b.blockNumber() < end; b = b.next())
        formats.append(b.blockFormat());
    // One separator has to go with the story, or an empty block would remain. Here it is the one
    // after the last block, so the selection reaches to the start of the next story.
    if (end < Doc->blockCount()) {
        cursor.setPosition(Doc->findBlockByNumber(end).position(), QTextCursor::KeepAnchor);
    } else {
        // The last story: the separator before it goes along.
        cursor.setPosition(firstBlock.position() - 1);
        cursor.setPosition(lastBlock.position() + lastBlock.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();

    const int count = int(formats.size());
    int at; // block number of the story's first block in its new place
    if (before >= 0) {
        // Removing the story shifts later blocks up. With the story in blocks 0 to 2 and the
        // target at 5, the target now sits at 5 - 3 = 2; a target above the story keeps its
        // number.
        at = target > first ? target - count : target;
        const QTextBlock targetBlock = Doc->findBlockByNumber(at);
        const QTextBlockFormat targetFormat = targetBlock.blockFormat();
        cursor.setPosition(targetBlock.position());
        cursor.insertFragment(story);
        // Splits the target's heading off the story's last block. The target then starts count
        // blocks further down and gets its saved format back, since the insertions may have
        // changed it.
        cursor.insertBlock();
        QTextCursor fix(Doc);
        fix.setPosition(Doc->findBlockByNumber(at + count).position());
        fix.setBlockFormat(targetFormat);
    } else {
        // The new block keeps the story's heading from running into the last line of the document.
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        at = cursor.blockNumber();
        cursor.insertFragment(story);
    }
    QTextCursor fix(Doc);
    for (int i = 0; i < count; ++i) {
        fix.setPosition(Doc->findBlockByNumber(at + i).position());
        fix.setBlockFormat(formats[i]);
    }
    cursor.endEditBlock();
    Doc->setModified(true);
}

// Turns the indexes into ids and leaves the work to MoveStory, so the headings concerned need
// distinct ids.
void MoveStoryByIndex(QTextDocument *Doc, int From, int Before)
{
    const QStringList ids = HeaderIds(Doc);
    if (From < 0 || From >= ids.size() || Before < 0)
        return;
    MoveStory(Doc, ids[From], Before < ids.size() ? ids[Before] : QString());
}

QString CleanStyleAttribute(const QString &Style, bool InsideHeader, bool *Changed)
{
    static const QStringList general = {QStringLiteral("aria-hidden"), QStringLiteral("data-link"),
                                        QStringLiteral("white-space")};
    static const QStringList heading = {QStringLiteral("font-size")};
    TMetinDizi parts;
    SplitText(Style, QStringLiteral(";"), parts);
    QStringList kept;
    bool dropped = false;
    for (const QString &part : std::as_const(parts)) {
        // A part without a colon is compared as a whole, so a bare "white-space" goes too.
        const qsizetype colon = part.indexOf(u':');
        const QString name = colon < 0 ? part : part.left(colon);
        if (general.contains(name) || (InsideHeader && heading.contains(name))) {
            dropped = true;
            continue;
        }
        if (!part.isEmpty())
            kept.append(part);
    }
    if (Changed)
        *Changed = dropped;
    // With nothing dropped the text comes back untouched, including empty parts. Inside a heading,
    // "font-size:20px;color:red" becomes "color:red".
    return dropped ? kept.join(u';') : Style;
}

// Copies the input in stretches and writes anew just the tags whose style changed. The open list
// holds the elements around the current tag, to know whether a heading is among them.
QString StripUnwantedStyles(const QString &Html, bool *Changed)
{
    QString out;
    out.reserve(Html.size());
    qsizetype copied = 0;
    bool any = false;
    QStringList open;
    for (const script::HtmlToken &t : script::tokenizeHtml(Html)) {
        const QString name = t.name.toLower();
        if (t.kind == script::HtmlToken::EndTag) {
            // Closes the nearest open element of that name together with those left open inside
            // it: after h1 and b, an end tag for h1 empties the list. An end tag that matches
            // nothing is ignored.
            const qsizetype at = open.lastIndexOf(name);
            if (at >= 0)
                open.resize(at);
            continue;
        }
        if (t.kind != script::HtmlToken::StartTag)
            continue;
        // The h1 tag's own style counts as inside the heading.
        const bool insideHeader = name == u"h1" || open.contains(QStringLiteral("h1"));
        // Elements without an end tag are not put on the list, as nothing would take them off
        // again.
        if (!t.selfClosing && name != u"promptercursor" && name != u"br" && name != u"img"
            && name != u"hr")
            open.append(name);
        QString tag = u'<' + t.name;
        bool changed = false;
        for (const auto &[attrName, value] : t.attributes) {
            QString v = value;
            if (attrName.compare(u"style", Qt::CaseInsensitive) == 0) {
                bool dropped = false;
                v = CleanStyleAttribute(value, insideHeader, &dropped);
                changed = changed || dropped;
                // A style attribute that lost its last property is left out instead of being
                // written empty.
                if (dropped && v.isEmpty())
                    continue;
            }
            tag += u' ' + attrName + QStringLiteral("=\"") + script::escapeAttribute(v) + u'"';
        }
        if (!changed)
            continue;
        tag += t.selfClosing ? QStringLiteral("/>") : QStringLiteral(">");
        // Adds the untouched text since the last rewritten tag, then skips the original tag by
        // moving copied to its end.
        out += QStringView(Html).mid(copied, t.begin - copied);
        out += tag;
        copied = t.end;
        any = true;
    }
    // Adds the rest after the last changed tag, which is the whole input when no tag changed.
    out += QStringView(Html).mid(copied);
    if (Changed)
        *Changed = any;
    return out;
}
