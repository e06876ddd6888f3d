#pragma once

// Reads script HTML into a QTextDocument without losing the script's vocabulary. The tokenizer
// marks every element Qt would lose with private-use marker characters (Qt keeps text as it
// is), Qt imports the marked HTML with the style's declarations inlined, and a post-pass turns
// the markers into format properties (script::InlineElements, script::BlockElements) and inline
// objects, then applies what the style needs beyond Qt (bands, heading sizes, line height).

#include <script/scriptstyle.h>

#include <QString>

class QTextDocument;

namespace script {

struct ReadOptions
{
    // Leaves out every element the style hides (display:none): the renderer shows none of it.
    bool dropHidden = false;
};

// Replaces the document's content with the script; the undo history is cleared and the document
// is unmodified afterwards.
void readScript(QTextDocument *doc, const QString &html, const ScriptStyle &style,
                const ReadOptions &options = {});

} // namespace script
