#pragma once

// Reads script HTML into a QTextDocument without losing the script's vocabulary. The tokenizer
// marks every element Qt would lose with private-use marker characters (Qt keeps text as it
// is), Qt imports the marked HTML with the style's declarations inlined, and a post-pass turns
// the markers into format properties (script::InlineElements, script::BlockElements) and inline
// objects, then applies what the style needs beyond Qt (bands, heading sizes, line height).

#include <script/scriptstyle.h>

#include <QString>

#include <memory>

class QTextDocument;
class QThread;

namespace script {

struct ReadOptions
{
    // Leaves out every element the style hides (display:none): the renderer shows none of it.
    bool dropHidden = false;
    // Takes pictures, backgrounds and linked style sheets from data: addresses only, never from a
    // file or the network (script::InlineDocument): the renderer's case.
    bool inlineResourcesOnly = false;
    // The layout width, set before the document is first laid out (-1: none).
    qreal textWidth = -1;
    // Leaves the document without a page: nothing is laid out until the caller sets a width (a
    // caller that measures the script first).
    bool deferLayout = false;
    // Stacked stories: without a page margin above (below), the document continues another one.
    bool pageTop = true;
    bool pageBottom = true;
};

// A new document holding the script, unmodified, with an empty undo history. The document is
// built before it has a layout (every marker removed from a laid-out document would re-lay it),
// so an editor shows a new script by taking the new document (QTextEdit::setDocument).
std::unique_ptr<QTextDocument> readScript(const QString &html, const ScriptStyle &style,
                                          const ReadOptions &options = {});

// Hands a document laid out on this thread to Thread. Qt keeps in each block's layout the font
// engine it last shaped with, and a thread's font engines are freed when the thread ends (a pool
// thread after 30 s idle): the layouts forget them first (their lines stay), so that the other
// thread shapes with engines of its own and not with freed ones.
void moveDocumentToThread(QTextDocument *doc, QThread *thread);

} // namespace script
