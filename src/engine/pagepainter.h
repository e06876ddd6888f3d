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

// Paints strips of a script (kStripHeight rows each) on its own thread, from story documents of
// its own. The renderer runs several painters side by side, each on its own thread. Until the
// owner has laid the script out, stories are read and laid out in script order only as far as the
// strips asked for reach, so the first strip of a new script is ready long before the whole script
// is laid out; they are stacked as the main thread's StoryStack stacks them. Once the owner gives
// the stories' places (setStoryTops), a strip lays out only the stories it shows, so a jump far
// into the script is painted as soon as a strip near its start. The layout of stories far from the
// strips painted last is dropped, so that a painter holds a bounded part of any script. The owner
// moves the painter to a worker thread and calls it queued only; each picture goes back with its
// script's generation, so that the owner drops pictures of a script it has replaced.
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
    // Paints the strip of the script of that generation (an empty picture for another generation
    // or when the picture cannot be allocated).
    void paint(int generation, int strip);
    // The picture of rows Top .. Top + Height, mirrored when the script says so; rows below the
    // script stay transparent, or take the page colour when the style sets an opaque one. Null
    // when a picture of that size cannot be allocated.
    QImage paintRows(double top, int height);
    // The stories that have a layout now.
    int laidOutStories() const;

Q_SIGNALS:
    void painted(int generation, int strip, const QImage &picture);

private:
    // Reads and lays out the stories that reach into the rows Top..Bottom.
    void layOut(double top, double bottom);
    void layOutStoryAt(size_t index, double top);
    // Drops the layout of stories that end more than kKeptRows above Top or begin as far below
    // Bottom; their places stay.
    void dropFarStories(double top, double bottom);

    PageScript m_script;
    script::ScriptStyle m_style;
    QStringList m_pieces;
    std::vector<LaidStory> m_stories; // per story; no document until laid out
    std::vector<double> m_tops; // from setStoryTops; empty until then
    size_t m_inOrder = 0; // stories laid out in script order while the tops are not known
};

// The picture of the rows Top .. Top + Height of stacked stories laid out at Width in Style;
// stories without a document are left out. Mirrored left to right when asked. Rows without text
// stay transparent, or take the page colour when the style sets an opaque one. Null when a
// picture of that size cannot be allocated.
QImage paintStrip(const std::vector<LaidStory> &stories, const script::ScriptStyle &style,
                  double width, bool mirrored, double top, int height);

} // namespace engine
