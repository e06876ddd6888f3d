#pragma once

#include "storystack.h"

#include <script/scriptstyle.h>

#include <QImage>
#include <QObject>
#include <QStringList>

#include <vector>

namespace engine {

// A script as the page painter receives it: copies only, so that the painter shares nothing with
// the main thread. The text and style are those the main thread lays out.
struct PageScript
{
    int generation = 0;
    QString html;
    QString css;
    double width = 0;
    bool mirrored = false; // pages painted mirrored left to right
};

// Paints 8192-pixel page pictures of a script on its own thread, from story documents of its own.
// Until the owner has laid the script out, stories are read and laid out in script order only as
// far as the pages asked for reach, so the first page of a new script is ready long before the
// whole script is laid out; they are stacked as the main thread's StoryStack stacks them. Once the
// owner gives the stories' places (setStoryTops), a page lays out only the stories it shows, so a
// jump far into the script is painted as soon as a page near its start. The owner moves the painter
// to a worker thread and calls it queued only; each picture goes back with its script's generation,
// so that the owner drops pictures of a script it has replaced.
class PagePainter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PagePainter() override;

    void setScript(const engine::PageScript &script);
    // The tops of the script's stories as the owner laid them out, followed by the script's
    // height; ignored for another generation.
    void setStoryTops(int generation, const std::vector<double> &tops);
    // Paints the page of the script of that generation (an empty picture for another generation).
    void paint(int generation, int page);
    // The picture of rows page x 8192 .. (page + 1) x 8192, mirrored when the script says so;
    // rows below the script stay transparent, or take the page colour when the style sets an
    // opaque one.
    QImage paintPage(int page);

Q_SIGNALS:
    void painted(int generation, int page, const QImage &picture);

private:
    // Reads and lays out the stories that reach into the rows Top..Bottom.
    void layOut(double top, double bottom);
    void layOutStoryAt(size_t index, double top);

    PageScript m_script;
    script::ScriptStyle m_style;
    QStringList m_pieces;
    std::vector<LaidStory> m_stories; // per story; no document until laid out
    std::vector<double> m_tops; // from setStoryTops; empty until then
    size_t m_inOrder = 0; // stories laid out in script order while the tops are not known
};

} // namespace engine
