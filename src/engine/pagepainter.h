#pragma once

#include "storydocument.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace engine {

// A script as the page painter receives it: copies only, so that the painter shares nothing with
// the main thread. Offsets and heights are those of the main thread's layout.
struct PageScript
{
    int generation = 0;
    QStringList stories;
    QString css;
    double width = 0;
    QList<double> offsets; // the top row of each story in the script
    QList<double> heights;
};

// Paints 8192-pixel page pictures of a script on its own thread, from story documents of its own,
// built when a page first needs them. The owner moves it to a worker thread and talks to it by
// queued calls only; each picture goes back with the script's generation, so that the owner can
// drop pictures of a script it has replaced.
class PagePainter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PagePainter() override;

    void setScript(const engine::PageScript &script);
    // Paints the page of the script of that generation (nothing for another generation).
    void paint(int generation, int page);

    // The picture of rows page x 8192 .. (page + 1) x 8192 of the stacked stories (transparent
    // where no story paints).
    static QImage paintPage(const PageScript &script,
                            std::vector<std::unique_ptr<StoryDocument>> &stories, int page);

Q_SIGNALS:
    void painted(int generation, int page, const QImage &picture);

private:
    PageScript m_script;
    std::vector<std::unique_ptr<StoryDocument>> m_stories; // built on demand, one per story
};

} // namespace engine
