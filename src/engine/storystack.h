#pragma once

// The script as the renderer lays it out: one QTextDocument per story (a single document of a long
// script would be taller than Qt's layout can handle), read by the script document layer with
// hidden content left out and stacked at double-precision offsets exactly as
// script::StoryDocuments stacks them. The stories of a new script are read side by side on the
// thread pool, and the documents then belong to the thread that asked
// (script::moveDocumentToThread: it paints missing strips with them); the page painter lays out the
// same stories one by one on its own thread with layOutStory. A story shows only pictures carried
// inline (data: addresses), never one from a file or the network, since the engine's picture goes
// to every connected studio.

#include "pagegeometry.h"

#include <script/scriptstyle.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <memory>
#include <vector>

namespace engine {

struct LaidStory
{
    std::unique_ptr<QTextDocument> doc;
    double top = 0;
    double height = 0;
    bool empty = false; // nothing before the first heading: takes no room
};

// The script cut into the pieces laid out one document each: its stories, and long stories in
// parts of at most 64 paragraphs, so that no document comes near the 2^25 rows Qt's layout holds
// (a script with no heading is one story).
QStringList scriptPieces(const QString &html);

// Which of the script's stories keep the page's top and bottom margins: the first story with
// content and the last story.
struct StoryEnds
{
    bool first = false;
    bool last = false;
};
StoryEnds storyEnds(const QStringList &pieces, qsizetype index);

// Reads one story and lays it out at the width; only the script's first story keeps the top page
// margin and only its last the bottom one, so that the stack is as tall as the script in one
// piece.
LaidStory layOutStory(const QString &piece, const script::ScriptStyle &style, double width,
                      StoryEnds ends);

class StoryStack
{
public:
    // Reads and lays out the whole script now; the call returns when every story is laid out.
    void setScript(const QString &html, const script::ScriptStyle &style, double width);

    double height() const;
    // The laid-out stories, in script order; documents of the thread that laid them out.
    const std::vector<LaidStory> &stories() const { return m_stories; }
    // The top of every story, followed by the script's height.
    std::vector<double> storyTops() const;
    // The story headings (h1) in script order; a heading split over lines counts once.
    QList<Heading> headings() const;
    // The top of the first element whose id is the text exactly (an element without id counts as
    // empty); -1 when none.
    double elementY(const QString &id) const;
    // The top of the line of the first reading-cursor marker; -1 when there is none.
    double cursorY() const;

private:
    std::vector<LaidStory> m_stories;
};

} // namespace engine
