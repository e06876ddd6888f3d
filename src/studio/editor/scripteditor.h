#pragma once

// The studio's script editor: a view of the script document layer, so the script reads, edits and
// writes back with its whole vocabulary and looks as the engine draws it (page colour, heading
// bands, the style's text colour). The content scale (10..100 %) scales everything, pixel font
// sizes included: the document is laid out at the view's width divided by the scale and drawn
// scaled. Enter breaks the line (a paragraph break is Shift+Enter), Tab is text (Ctrl+Tab and
// Ctrl+Shift+Tab leave the editor), the block holding the caret is highlighted, and the caret is
// drawn at a size that stays visible at any scale. Copy, cut and paste go through the layer's
// clipboard so the script's elements survive; what a paste brings from other programs is handed
// to a preparation step first. Main thread.

#include "linepictures.h"

#include <script/editorsupport.h>
#include <script/scriptstyle.h>
#include <script/scriptwriter.h>

#include <QGraphicsView>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <memory>

class QMenu;
class QTextDocument;

namespace studio {

class ScriptEditorNotifier;
class ScriptTextItem;

class ScriptEditor : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ScriptEditor(QWidget *parent = nullptr);
    ~ScriptEditor() override;

    QTextDocument *document() const;

    // Replaces the whole script: a new document, an empty undo history, not modified; the scroll
    // position stays where it was.
    void setScriptHtml(const QString &html);
    // Takes a script document read elsewhere (studio::openDocument), laid out at layoutWidth();
    // the scroll position stays where it was.
    void takeDocument(std::unique_ptr<QTextDocument> doc);
    // The width the document is laid out at (the view's width divided by the scale), and the
    // view's width (the layout width at full scale, the narrowest).
    qreal layoutWidth() const;
    qreal fullWidth() const;
    // The script as script HTML (the layer's writer, not Qt's own HTML).
    QString scriptHtml() const;
    // The text a reader sees, blocks separated by line feeds.
    QString plainText() const;

    // The style sheet (CSS text). A new one is applied format by format: the caret, the scroll
    // position and the undo history stay.
    void setStyleSheetText(const QString &css);
    const QString &styleSheetText() const { return m_css; }
    const script::ScriptStyle &scriptStyle() const { return m_style; }

    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);
    // Inserts script HTML at the caret, replacing the selection (one undo step).
    void insertHtml(const QString &html);

    bool isModified() const;
    void setModified(bool modified);

    // The content scale in percent; a value outside 10..100 is refused (returns false).
    int zoom() const { return m_zoom; }
    bool setZoom(int percent);

    // A character's box on the screen (global coordinates); empty outside the document.
    QRect characterRect(int position) const;
    // The document position under a point of the screen (global coordinates); -1 when the point
    // is not over the text.
    int positionAt(const QPoint &global) const;
    // Scrolls so that the characters from Start to End show.
    void showRange(int start, int end);

    // Vertical scroll position in document pixels.
    int scrollTop() const;
    void setScrollTop(int top);

    // Clipboard and history.
    void copy();
    void cut();
    // Pastes the clipboard. With KeepOwnFragment, what this editor copied comes back with its
    // elements; otherwise (and for what other programs copied) the clipboard's HTML, else its
    // text as HTML, goes through the preparation step and is inserted. A picture is inserted as it
    // is.
    void paste(bool keepOwnFragment);
    void selectAll();
    void undo();
    void redo();

    // Turns what a paste is about to insert (script HTML) into what it inserts.
    void setPrepareClipboardText(std::function<QString(const QString &html)> prepare);
    // Turns the clipboard's RTF into HTML, for a clipboard with RTF and no HTML.
    void setRtfToHtml(std::function<QString(const QByteArray &rtf)> convert);

    // The pop-up menu shown on a right click (owned by the caller).
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

    // The block highlight colour (alpha, red, green, blue 508080A0).
    static QColor blockHighlightColour();

    // Whether unchanged lines are copied from pictures kept from earlier repaints (on by default;
    // off draws everything every time, which shows the same).
    void setLinePictures(bool on);
    // The memory those pictures take now, in bytes.
    qint64 linePictureBytes() const { return m_pictures.bytes(); }

Q_SIGNALS:
    void contentsChanged();
    void caretMoved();
    void zoomChanged(int percent);
    void scrolled();
    // Files dropped on the editor (local paths, in order).
    void filesDropped(const QStringList &paths);
    // The paste key (Ctrl+V, Shift+Insert) was pressed: the owner runs its paste command.
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class ScriptTextItem;
    void adoptDocument(QTextDocument *doc);
    void updateGeometry();
    // Keys the editor handles itself; false leaves the key to the text item.
    bool handleKey(QKeyEvent *event);
    void insertDocumentFragment(QTextDocument *source);
    // Turns the editor to its own layout when a paste of so many pixels would take the script
    // past what Qt's layout holds.
    void makeRoomFor(qreal pastedHeight);
    // How tall the selection's blocks stand.
    qreal selectionHeight() const;

    QGraphicsScene *m_scene = nullptr;
    ScriptTextItem *m_item = nullptr;
    QString m_css;
    script::ScriptStyle m_style;
    std::unique_ptr<script::ScriptWriter> m_writer;
    script::ScriptClipboard m_clipboard;
    std::function<QString(const QString &)> m_prepare;
    std::function<QString(const QByteArray &)> m_rtfToHtml;
    QMenu *m_contextMenu = nullptr;
    int m_zoom = 100;
    LinePictures m_pictures;
    bool m_linePicturesOn = true;
    quint64 m_documentGeneration = 0; // a new document's formats are numbered anew
    qreal m_copiedHeight = 0; // how tall what this editor copied last stood
    ScriptEditorNotifier *m_notifier = nullptr; // screen readers hear the changes
};

} // namespace studio
