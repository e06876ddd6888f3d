#pragma once

// What the studio editor needs beyond QTextEdit to edit a script without losing its vocabulary:
// a clipboard inside the program that carries document fragments (the layer's properties ride in
// the formats, and text/html through the system clipboard would lose them), Enter that keeps a
// heading's identity, and unique story ids after edits. Main thread, like the editor.

#include <script/scriptstyle.h>

#include <QByteArray>
#include <QList>
#include <QTextDocumentFragment>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;

namespace script {

class ScriptClipboard
{
public:
    // Copies the selection: the fragment for this program, HTML and plain text for others.
    void copy(const QTextCursor &cursor, const ScriptStyle &style);
    // Copies, then removes the selection (one undo step).
    void cut(QTextCursor &cursor, const ScriptStyle &style);
    // Pastes at the cursor (one undo step): the fragment while the system clipboard still holds
    // what this clipboard copied, else the clipboard's HTML read as a script, else its text.
    // Story ids that now repeat are made unique.
    void paste(QTextCursor &cursor, const ScriptStyle &style);
    // Whether the system clipboard still holds what this clipboard copied last.
    bool holdsClipboard() const;

private:
    QTextDocumentFragment m_fragment;
    // Block formats of the copied blocks when the selection began at a block's start:
    // QTextCursor::insertFragment does not carry the first block's format.
    QList<QTextBlockFormat> m_blockFormats;
    QByteArray m_stamp; // marks the system clipboard's content as ours
};

// Pastes a fragment and restores the copied block formats (see ScriptClipboard).
void insertBlocks(QTextCursor &cursor, const QTextDocumentFragment &fragment,
                  const QList<QTextBlockFormat> &blockFormats);
// The block formats of the blocks a selection covers, when it begins at a block's start.
QList<QTextBlockFormat> selectedBlockFormats(const QTextCursor &cursor);

// Enter (one undo step). At a heading's start the new empty block above becomes a paragraph and
// the heading keeps its element and id; at a heading's end the new block below is a paragraph;
// in the middle the second part is a heading of its own with a new id (when the first had one).
void splitBlock(QTextCursor &cursor, const ScriptStyle &style);

// Gives every heading whose non-empty id repeats an earlier one (ignoring case) a new id of 12
// digits and lower-case letters. Returns whether anything changed.
bool makeIdsUnique(QTextDocument *doc);

// A serial for an element made while editing, unlikely to meet one read from a script.
int newElementSerial();

} // namespace script
