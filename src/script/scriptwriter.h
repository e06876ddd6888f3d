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
    // What writing one character format in one kind of block takes. Kept between writes by
    // probe and format index, and used while the format is still the same.
    struct Fragment
    {
        QTextCharFormat format;
        QList<Element> stack;
        QStringList startTags;
        QString css;
    };

    ScriptStyle m_style;
    mutable QHash<QString, Baseline> m_baselines;
    mutable QHash<QString, Decoded> m_decoded;
    mutable QHash<QString, QHash<int, Fragment>> m_fragments;
};

// Convenience: ScriptWriter(style).write(doc).
QString writeScript(const QTextDocument *doc, const ScriptStyle &style);

} // namespace script
