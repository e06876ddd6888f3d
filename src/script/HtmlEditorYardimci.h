#pragma once

// The editor's script helpers on the script document layer: story headings and their ids, the
// reading-cursor marker, story moves and the cleaning of unwanted inline styles. The studio calls
// them with its editor's document or cursor; the engine uses FindNodesByTag for its heading list.
// Main thread, like the documents they change. Every change is one undo step.

#include <script/element.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlock>

#include <optional>

class QTextCursor;
class QTextDocument;

namespace script {

// One element of the script in a document: a run of blocks (block elements) or of characters
// (inline elements, an empty element's object), [position, position + length).
struct ScriptNode
{
    Element element;
    int position = 0;
    int length = 0;
    bool block = false;
};

} // namespace script

// Elements whose tag equals Tag (letter case ignored, as HTML does), depth first in document
// order, not looking inside a match. None when the document is empty.
std::optional<QList<script::ScriptNode>> FindNodesByTag(const QTextDocument *Doc,
                                                        const QString &Tag);
// The story headings in document order: the block headings of the script's own flow. A heading
// inside a table cell, or an inline one, starts no story and is not listed.
std::optional<QList<script::ScriptNode>> HeaderNodes(const QTextDocument *Doc);
// The id attribute of every heading, in order ("" for a heading without one).
QStringList HeaderIds(const QTextDocument *Doc);
// Whether the element at a position lies inside a story heading.
bool IsInsideHeader(const QTextDocument *Doc, int Position);
// The innermost element around the caret whose tag equals Tag.
std::optional<script::ScriptNode> FindCaretAncestor(const QTextCursor &Cursor, const QString &Tag);

// Gives every heading an id of exactly 12 characters that no earlier heading has (ignoring case):
// a missing, wrongly sized or repeated id (compared trimmed) is replaced by 12 random digits and
// lower-case letters. Headers: the headings to check (none: all). Marks the document modified
// when anything changed; returns whether it did.
bool EnsureStoryIds(QTextDocument *Doc,
                    const std::optional<QList<script::ScriptNode>> &Headers = std::nullopt);

// Removes every reading-cursor marker.
void RemovePrompterCursors(QTextDocument *Doc);
// Clears the selection, removes the markers and puts one marker at the caret.
void InsertPrompterCursor(QTextCursor &Cursor);

// Moves the story (its heading and everything up to the next heading) with the id Id in front of
// the story with the id BeforeId, or to the end when BeforeId is empty or names no heading.
// Nothing happens when Id names no heading.
void MoveStory(QTextDocument *Doc, const QString &Id, const QString &BeforeId);
// The same by index into HeaderIds; Before at or past the count means the end. Nothing happens
// when either index is below 0 or From is at or past the count.
void MoveStoryByIndex(QTextDocument *Doc, int From, int Before);

// One style attribute without the unwanted properties: "aria-hidden", "data-link" and
// "white-space" everywhere, and "font-size" inside a heading. Names are compared exactly, before
// the first ":"; the remaining parts are joined with ";". Changed tells whether any part went.
QString CleanStyleAttribute(const QString &Style, bool InsideHeader, bool *Changed);
// The script HTML with every style attribute cleaned; tags without a change keep their text.
QString StripUnwantedStyles(const QString &Html, bool *Changed);
