#pragma once

// Changes what a script document looks like without reading its text again: every format is
// compared with what the old style gives its element, and each property the style gave (and the
// script did not change) becomes what the new style gives. The text, the caret, the scroll
// position and the undo history stay; the change is one undo step.

#include <script/scriptstyle.h>

#include <QHash>
#include <QString>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace studio {

// What one style gives an element inside a block, read once from a small probe per kind.
class StyleBaselines
{
public:
    struct Baseline
    {
        QTextCharFormat character;
        QTextBlockFormat block;
    };

    explicit StyleBaselines(const script::ScriptStyle &style);

    // Block: the block element's probe tag ("<h1>", "<p type=\"comment\">", empty for text
    // between blocks); inlines: the probe tags of the inline elements around the text.
    const Baseline &of(const QString &block, const QStringList &inlines = {});

    // The probe tags of a block's own element and of a format's inline elements.
    static QString blockProbe(const QTextBlock &block);
    static QStringList inlineProbes(const QTextFormat &format);

private:
    script::ScriptStyle m_style;
    QHash<QString, Baseline> m_cache;
};

// Format with the properties the From baseline gave replaced by the To baseline's (the layer's
// element properties are kept as they are).
QTextCharFormat rebased(const QTextCharFormat &format, const QTextCharFormat &from,
                        const QTextCharFormat &to);
QTextBlockFormat rebased(const QTextBlockFormat &format, const QTextBlockFormat &from,
                         const QTextBlockFormat &to);

// Restyles the whole document from one style to another (one undo step) and sets the
// document-level style (default font, margins, colours, direction).
void restyleDocument(QTextDocument *doc, const script::ScriptStyle &from,
                     const script::ScriptStyle &to);

// Turns the blocks in [position, position + length) from story-heading blocks into paragraphs
// under the style: the element becomes a p and the heading's look goes (one undo step).
void headingToParagraph(QTextDocument *doc, int position, int length,
                        const script::ScriptStyle &style);

} // namespace studio
