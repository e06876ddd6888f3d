#pragma once

// One story of the script as the renderer lays it out and paints it: the script is cut into
// stories at their headings, each story becomes a document of its own (a single document of a
// long script would be taller than Qt's layout can handle), and the renderer stacks them.
// A story document loads only inline (data:) resources: never files or the network, since the
// picture goes to every connected studio. Documents belong to the thread that built them.

#include "pagegeometry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <memory>

class QPainter;

namespace engine {

// The script cut before every story heading (h1); text before the first heading is a story of
// its own. Never empty: an empty script is one empty story.
QStringList splitStories(const QString &html);

class StoryDocument : public QTextDocument
{
    Q_OBJECT

public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// Where a story stands in the script: only the script's first story keeps the top page margin and
// only its last one the bottom margin, so that stacked stories lie as one document would.
struct StoryPlace
{
    bool first = true;
    bool last = true;
};

// Lays the story out at the given width with the style sheet.
std::unique_ptr<StoryDocument> layoutStory(const QString &html, const QString &css, double width,
                                           StoryPlace place);

// What the renderer looks up in a laid-out story, rows from the story's top.
struct StoryMarks
{
    QList<Heading> headings; // the story headings (h1), with or without an id
    QList<Heading> elements; // every element in document order with its id (empty when none)
    double cursor = -1; // the reading-cursor marker, -1 when the story has none
};

StoryMarks marksOf(const StoryDocument &story);

// A story laid out and measured; the document itself is not kept. Any thread.
struct StoryMeasure
{
    double height = 0;
    double firstTopMargin = 0; // of its first block
    double lastBottomMargin = 0; // of its last block
    StoryMarks marks;
};

StoryMeasure measureStory(const QString &html, const QString &css, double width, StoryPlace place);

// The space between two stacked stories: the larger of the last block's bottom margin above and
// the first block's top margin below, as between two blocks of one document.
double storyGap(const StoryMeasure &above, const StoryMeasure &below);

// Paints the story with its top-left corner at the painter's origin, within `clip` (story rows).
void paintStory(QPainter &painter, StoryDocument &story, const QRectF &clip);

} // namespace engine
