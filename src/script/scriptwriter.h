#pragma once

// Writes a script document back as script HTML: every element and attribute of the vocabulary as
// it was read (tags keep their letter case), and the formatting the script itself carries
// (inline styles, bold, lists, tables, line breaks) as equivalent HTML. What the style sheet
// gives is not written: the writer compares every format with what the same style gives the
// same element, found by reading a small probe once per kind of element. QTextDocument::toHtml()
// is never the save or push format.

#include <script/element.h>
#include <script/scriptstyle.h>

#include <QHash>
#include <QString>
#include <QTextFormat>

#include <optional>
#include <utility>

class QTextDocument;

namespace script {

class ScriptWriter
{
public:
    // The style the document was read with.
    explicit ScriptWriter(const ScriptStyle &style);

    QString write(const QTextDocument *doc) const;

private:
    struct Baseline
    {
        QTextCharFormat character;
        QTextBlockFormat block;
    };
    friend class WriteRun;
    const Baseline &baseline(const QString &probe) const;
    // An element list with what writing needs of each element, computed once.
    struct Decoded
    {
        QList<Element> elements;
        QStringList probes; // the element as a baseline probe sees it
        QStringList startTags; // the start tag to write, "<x ...>" also for a self-closing one
        QStringList attributes; // the attributes as written, " a=\"v\"" each
    };
    const Decoded &decoded(const QString &encoded) const;
    // What writing one block format takes: the container elements around the block, its tag
    // and attributes, and the probe its text is compared with. Kept between writes by format
    // index and whether the block stands in a table cell, and used while the format is still
    // the same.
    struct Block
    {
        QTextBlockFormat format;
        bool inList = false;
        QList<Element> containers;
        // The block's own element, when it has one of its own (not a list item or cell).
        std::optional<Element> own;
        bool endBar = false; // the engine's closing <hr>: all style
        QString tag; // empty for text between blocks
        QString attributes; // as written: the element's own, dir and style
        QString probe;
        int probeId = 0; // tells the probe apart in m_fragments
    };
    int probeId(const QString &probe) const;
    // What writing one character format in one kind of block takes. Kept between writes by
    // probe and format index, and used while the format is still the same.
    struct Fragment
    {
        enum Kind { Text, AfterContent, EmptyElement, Image };
        QTextCharFormat format;
        Kind kind = Text;
        QList<Element> stack;
        QStringList startTags;
        QString spanTag; // the formatting tag around the text ("span" or "a"), empty when none
        QString spanStart; // its start tag with href and style
        QString object; // what an empty element or a picture writes in place of its character
    };

    ScriptStyle m_style;
    mutable QHash<QString, Baseline> m_baselines;
    mutable QHash<QString, Decoded> m_decoded;
    mutable QHash<QString, int> m_probeIds;
    mutable QHash<std::pair<int, bool>, Block> m_blocks;
    mutable QHash<std::pair<int, int>, Fragment> m_fragments;
};

// Convenience: ScriptWriter(style).write(doc).
QString writeScript(const QTextDocument *doc, const ScriptStyle &style);

} // namespace script
