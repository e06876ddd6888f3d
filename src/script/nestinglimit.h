#pragma once

// The deepest nesting of elements the script layer follows. Qt's importer and the layer's own
// passes look at every open element for each new one, so nesting without a bound turns a few
// hundred kilobytes of start tags into minutes of work. Start tags deeper than the bound are
// left out (their content stays, at the deepest level), and so are their end tags.

#include <QHash>
#include <QString>

namespace script {

class NestingLimit
{
public:
    static constexpr qsizetype kMaxDepth = 256;

    // Whether a start tag that would open an element at this depth is left out.
    bool leavesOutStart(const QString &name, qsizetype depth);
    // Whether an end tag closes a start tag that was left out.
    bool leavesOutEnd(const QString &name);

private:
    QHash<QString, int> m_leftOut; // start tags left out, by name, waiting for their end tags
};

} // namespace script
