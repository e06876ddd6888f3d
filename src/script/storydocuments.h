#pragma once

// The renderer's view of a script: one QTextDocument per story, stacked at double-precision
// offsets (Qt's layout hangs for one document taller than 2^25 px). Hidden content is left out;
// headings, ids and the reading-cursor marker are found with their document Y. Main thread only,
// like the documents it owns; a page painter on another thread builds its own StoryDocuments
// from the same text and style.

#include <script/scriptstyle.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace script {

// Cuts script HTML into stories: the first piece holds what comes before the first heading
// (possibly nothing), every further piece begins with an <h1>. Elements open at a cut are closed
// at the end of one piece and opened again at the start of the next. With BlocksPerPiece above 0
// a story is also cut before every BlocksPerPiece-th paragraph outside tables and lists (the
// engine's case: one document holds at most 2^25 rows, and a long script may have no heading).
QStringList splitStories(const QString &html, int blocksPerPiece = 0);

struct HeadingPosition
{
    QString id; // the h1's id attribute, empty when it has none
    double y = 0;
};

class StoryDocuments
{
public:
    StoryDocuments();
    ~StoryDocuments();

    void setStyle(const ScriptStyle &style);
    // Reads the script story by story and lays it out at the current width.
    void setScript(const QString &html);
    void setWidth(qreal width);
    // Replaces one story's text (from its <h1> up to the next) and re-lays only that story.
    void setStoryText(int index, const QString &html);

    int storyCount() const { return int(m_stories.size()); }
    const QTextDocument *story(int index) const;
    double storyTop(int index) const;
    double height() const;

    QList<HeadingPosition> headings() const;
    // Document Y of the first element whose id equals the text exactly, -1 when none.
    double elementY(const QString &id) const;
    // Document Y of the reading-cursor marker, -1 when the script holds none.
    double cursorY() const;

    // Paints the document rows [top, top + rows) with row `top` at the painter's origin.
    void paint(QPainter *painter, double top, double rows) const;

private:
    struct Story
    {
        std::unique_ptr<QTextDocument> doc;
        double top = 0;
        double height = 0;
        bool empty = false;
    };

    void readStory(Story &story, const QString &html, bool first, bool last);
    void restack();

    ScriptStyle m_style;
    qreal m_width = 500;
    std::vector<Story> m_stories;
};

} // namespace script
