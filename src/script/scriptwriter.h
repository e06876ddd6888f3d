#pragma once

// Writes a script document back as script HTML: every element and attribute of the vocabulary as
// it was read (tags keep their letter case), and the formatting the script itself carries
// (inline styles, bold, lists, tables, line breaks) as equivalent HTML. What the style sheet
// gives is not written: the writer compares every format with what the same style gives the
// same element, found by reading a small probe once per kind of element. QTextDocument::toHtml()
// is never the save or push format.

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

    ScriptStyle m_style;
    mutable QHash<QString, Baseline> m_baselines;
};

// Convenience: ScriptWriter(style).write(doc).
QString writeScript(const QTextDocument *doc, const ScriptStyle &style);

} // namespace script
