#pragma once

// Opening a file for the editor, apart from any widget so that it runs on a worker thread while
// the window goes on answering: the file's script HTML (per kind, through the import), read into
// a document, given its story ids and laid out at the editor's width. A script taller than one
// document's layout can hold is refused before it is laid out. Any thread; the document belongs
// to the calling thread until it is moved.

#include <script/scriptstyle.h>
#include <tessaris/result.h>

#include <QString>

#include <functional>
#include <memory>

class QTextDocument;
class QThread;

namespace studio {

// Qt's document layout keeps positions in 1/64 px in 32 bits, so it ends at 2^25 px. A script
// whose estimated height passes half of that (the estimate may be off by half) is laid out by
// TallDocumentLayout instead.
constexpr qreal kTallLayoutFrom = 16777216;
// The tallest script the editor takes, in pixels of layout at the editor's full width (the zoom
// only widens the layout): the view scrolls in whole pixels counted in 32 bits; half of that.
constexpr qreal kTallestScript = 1073741824;
// The longest script the editor takes, in characters: its time to open and its memory grow with
// it (about 16 MB of plain text).
constexpr qsizetype kLongestScript = 16 * 1024 * 1024;
// The most paragraphs (lines of a text file) the editor takes: each costs about 25 us to open
// and 1.3 KB, whatever it holds.
constexpr qsizetype kMostBlocks = 524288;

// What opening needs from the import: each function turns a file into HTML (see DocumentImport).
struct OpenImport
{
    std::function<QString(const QString &html)> clean;
    std::function<tessaris::Result<QString>(const QString &path)> rtf;
    std::function<tessaris::Result<QString>(const QString &path)> docx;
    std::function<tessaris::Result<QString>(const QString &path)> pptx;
    std::function<tessaris::Result<QString>(const QString &path)> pdfText;
};

struct OpenRequest
{
    QString path;
    OpenImport import;
    script::ScriptStyle style; // a copy for the reading thread: a style caches what it computes
    qreal width = -1; // the layout width at the current zoom
    qreal fullWidth = -1; // the editor's width at 100 %, the narrowest layout it can have
    QThread *owner = nullptr; // where the document goes when it is read
};

struct OpenedDocument
{
    // The file's script HTML could not be had: the reason (empty for a PPTX that failed to load).
    QString error;
    bool failed = false;
    // The script is longer than kLongestScript, has more paragraphs than kMostBlocks or lays out
    // taller than kTallestScript: nothing was laid out.
    bool tooTall = false;
    bool keepsPath = false; // the studio's own document: the path stays the current file
    bool newIds = false; // story ids were given or replaced (the document changed)
    std::unique_ptr<QTextDocument> document; // laid out, its undo history empty
};

// The script HTML a file opens as, by its kind (DocumentKind): text and PDF text as lines, the
// converted kinds as the import makes them, cleaned where the open operation cleans them.
tessaris::Result<QString> documentHtml(const QString &path, const OpenImport &import,
                                       bool &keepsPath);

// The height a document would lay out to at width, estimated from its blocks' text, fonts and
// margins without laying it out.
qreal estimatedHeight(const QTextDocument *doc, qreal width);

// Reads the file for the editor (documentHtml, StripUnwantedStyles, the script reader), gives the
// story ids (EnsureStoryIds) and lays the document out (a tall one with TallDocumentLayout), then
// hands it to request.owner.
OpenedDocument openDocument(const OpenRequest &request);

} // namespace studio
