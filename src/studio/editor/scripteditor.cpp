/*
 * Shows one script document as a text item in a scaled graphics view and carries every edit to it.
 * Keys reach the view first, which takes the Tab cases itself. The rest go through the scene to
 * the item, which offers them to handleKey before Qt's text control. Inserted HTML is read into a
 * document of its own and then joined in at the caret as one undo step. Layout width, scene size
 * and scroll position all follow from the zoom, so a change of width or zoom reads the scroll
 * position first, updates the geometry and then restores it. Painting takes line pictures where it
 * can, and a generation counter marks them stale when the document or its layout is replaced.
 */
#include "scripteditor.h"

#include "scripteditoraccessible.h"

#include "documentfile.h"
#include "documentopen.h"
#include "editorrules.h"
#include "restyle.h"
#include "talllayout.h"

#include <script/editorsupport.h>
#include <script/scriptgeometry.h>
#include <script/scriptreader.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace studio {

// The text item: the document's editing (typing, caret moves, selection with the mouse, undo)
// is Qt's; keys, the clipboard, drops and the context menu go through the editor; painting adds
// the heading bands, the block highlight and a caret that stays visible when scaled.
class ScriptTextItem : public QGraphicsTextItem
{
public:
    explicit ScriptTextItem(ScriptEditor *editor)
        : m_editor(editor)
    {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
        setAcceptDrops(true);
        // The flash time covers a whole on and off cycle, so each toggle takes half of it: 1000 ms
        // gives 500 ms, and the interval is never below 100 ms.
        m_blink.setInterval(qMax(100, QApplication::cursorFlashTime() / 2));
        // The connection has no context object, which is fine here: the timer is a member, so it
        // and its connection end with the item.
        QObject::connect(&m_blink, &QTimer::timeout, [this] {
            m_caretOn = !m_caretOn;
            updateCaret();
        });
    }

    // The caret's rectangle in document coordinates, one line high.
    QRectF caretRect() const
    {
        // Empty when the block has no laid out line, which callers must expect. The width is
        // divided by the zoom so that the caret stays two pixels wide on screen: at 200 percent it
        // is 1 document unit, at 50 percent it is 4. The bar is centred on the cursor's x.
        const QTextCursor c = textCursor();
        const QTextBlock block = c.block();
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return {};
        const int rel = c.position() - block.position();
        const QTextLine line = layout->lineForTextPosition(rel);
        if (!line.isValid())
            return {};
        const qreal x = line.cursorToX(rel);
        const QPointF at = layout->position() + QPointF(x, line.y());
        const qreal width = 2.0 / (m_editor->zoom() / 100.0);
        return QRectF(at.x() - width / 2, at.y(), width, line.height());
    }

    // The rectangle the current-block highlight covers for a block.
    QRectF highlightRect(const QTextBlock &block) const
    {
        // Only the top and height come from the block. The sides are those of the whole text
        // width, so an indented block is highlighted from edge to edge.
        const QRectF r = document()->documentLayout()->blockBoundingRect(block);
        return QRectF(0, r.top(), document()->textWidth(), r.height());
    }

    // Reports a caret or selection that moved since the last look, and repaints the highlight
    // where the caret's block changed (Qt repaints only around the caret itself).
    void checkCaret()
    {
        // The highlight is compared before the position, because an edit elsewhere can move or
        // resize the caret's block while the caret keeps its position number.
        const QTextCursor c = textCursor();
        const QRectF highlight = highlightRect(c.block());
        if (highlight != m_lastHighlight) {
            update(m_lastHighlight);
            update(highlight);
            m_lastHighlight = highlight;
        }
        if (c.position() == m_lastPosition && c.anchor() == m_lastAnchor)
            return;
        // Stored before the signal goes out: a slot that sets the cursor comes back here through
        // setTextCursor, and must be compared with the new values.
        m_lastPosition = c.position();
        m_lastAnchor = c.anchor();
        Q_EMIT m_editor->caretMoved();
    }

    void restartBlink()
    {
        // Shows the caret at once and starts a full interval, so it does not vanish in the middle
        // of typing. Without focus the timer stays stopped.
        m_caretOn = true;
        if (hasFocus())
            m_blink.start();
        updateCaret();
    }

    void updateCaret()
    {
        // Repaints the old and the new place together, since the old caret has to be erased. The
        // margin of 2 units covers edges that fall between pixels when scaled.
        const QRectF now = caretRect();
        update(m_lastCaret.united(now).adjusted(-2, -2, 2, 2));
        m_lastCaret = now;
    }

protected:
    // Three layers in order: backdrop, text, caret. The text comes from the line pictures when
    // they can be used and is drawn directly otherwise, including when the pictures' paint returns
    // false.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        if (m_dragging) {
            // Qt shows where a drop would go with a caret of its own, which its paint draws.
            paintBackdrop(painter, option->exposedRect);
            QGraphicsTextItem::paint(painter, option, widget);
        } else {
            const auto contents = [&](QPainter *p, const QRectF &exposed) {
                paintBackdrop(p, exposed);
                paintText(p, exposed);
            };
            // The picture view holds a single page colour, so a page brush with a gradient or a
            // texture is drawn directly instead.
            const QBrush page = scene() ? scene()->backgroundBrush() : QBrush();
            const bool plainPage = page.style() == Qt::NoBrush || page.style() == Qt::SolidPattern;
            if (!m_editor->m_linePicturesOn || !plainPage
                || !m_editor->m_pictures.paint(painter, option->exposedRect,
                                               pictureView(widget, page), contents))
                contents(painter, option->exposedRect);
            if (option->state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
                // Qt's focus frame, which its paint draws after the text: given a rectangle
                // outside the document, it draws nothing else.
                QStyleOptionGraphicsItem frame(*option);
                frame.exposedRect = QRectF(boundingRect().topLeft() - QPointF(8, 8), QSizeF(1, 1));
                QGraphicsTextItem::paint(painter, &frame, widget);
            }
        }
        // The caret is painted last and outside the contents function, so a blink changes nothing
        // in the line pictures. A selection hides it.
        if (hasFocus() && m_caretOn && !textCursor().hasSelection())
            painter->fillRect(caretRect(), defaultTextColor());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The editor has first say, and only keys it leaves go to Qt. The caret is checked after
        // either path, as both can move it.
        if (!m_editor->handleKey(event))
            QGraphicsTextItem::keyPressEvent(event);
        restartBlink();
        checkCaret();
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QGraphicsTextItem::focusInEvent(event);
        restartBlink();
        update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QGraphicsTextItem::focusOutEvent(event);
        m_blink.stop();
        m_caretOn = false;
        // The whole item is repainted because the block highlight and the selection colours depend
        // on the focus, not just the caret.
        update();
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (event->button() == Qt::MiddleButton) {
            event->accept(); // no paste of the selection: every paste goes through the editor
            return;
        }
        if (event->button() == Qt::RightButton) {
            event->accept(); // keeps the selection for the menu
            return;
        }
        QGraphicsTextItem::mousePressEvent(event);
        restartBlink();
        checkCaret();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsTextItem::mouseMoveEvent(event);
        checkCaret();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsTextItem::mouseReleaseEvent(event);
        checkCaret();
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        QGraphicsTextItem::inputMethodEvent(event);
        checkCaret();
    }

    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override
    {
        if (m_editor->m_contextMenu)
            m_editor->m_contextMenu->popup(event->screenPos());
        event->accept();
    }

    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override
    {
        // Set for files too, and cleared only by a leave or a drop. Until then paint takes the
        // branch that leaves the drawing to Qt.
        m_dragging = true;
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
            return;
        }
        QGraphicsTextItem::dragEnterEvent(event);
    }

    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override
    {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
            return;
        }
        QGraphicsTextItem::dragMoveEvent(event);
    }

    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override
    {
        m_dragging = false;
        QGraphicsTextItem::dragLeaveEvent(event);
        update();
    }

    void dropEvent(QGraphicsSceneDragDropEvent *event) override
    {
        // Cleared before any of the returns below, so that every kind of drop brings back the
        // editor's own painting.
        m_dragging = false;
        update();
        // Files are tried first, then a move of the editor's own selection, then text from
        // elsewhere. A drop with addresses but no local file is accepted and does nothing.
        const QMimeData *mime = event->mimeData();
        if (mime->hasUrls()) {
            QStringList paths;
            for (const QUrl &url : mime->urls())
                if (url.isLocalFile())
                    paths.append(url.toLocalFile());
            event->acceptProposedAction();
            if (!paths.isEmpty())
                Q_EMIT m_editor->filesDropped(paths);
            return;
        }
        QTextCursor cursor = textCursor();
        if (event->source() && cursor.hasSelection()) {
            // A move inside the editor: the selection travels as a fragment, with its elements.
            const int at = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
            event->setDropAction(Qt::CopyAction); // the drag's source removes nothing itself
            event->accept();
            // A drop inside the selection, or exactly at either end of it, would move the text
            // onto itself, so it leaves the document and the undo history alone.
            if (at < 0 || (at >= cursor.selectionStart() && at <= cursor.selectionEnd()))
                return;
            // Both the fragment and the block formats must be taken before the removal below,
            // which empties the selection they are read from.
            const QTextDocumentFragment fragment = cursor.selection();
            const QList<QTextBlockFormat> formats = script::selectedBlockFormats(cursor);
            const int length = cursor.selectionEnd() - cursor.selectionStart();
            // The removal and the insertion share one edit block, so a single undo puts the text
            // back where it was.
            cursor.beginEditBlock();
            // Removing the selection shifts everything after it. With 10 to 15 selected and a drop
            // at 20, the length is 5 and the target becomes 15; a drop at 4 stays 4.
            const int target = at > cursor.selectionEnd() ? at - length : at;
            cursor.removeSelectedText();
            cursor.setPosition(target);
            script::insertBlocks(cursor, fragment, formats);
            cursor.endEditBlock();
            setTextCursor(cursor);
            return;
        }
        // Text from another program is pasted as a paste would (prepared, as script HTML).
        event->acceptProposedAction();
        QTextCursor c(document());
        // The hit test gives -1 when it finds no position, and the text then goes to the start.
        // Setting a bare position also drops the old selection, which insertHtml would otherwise
        // replace.
        c.setPosition(qMax(0, document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit)));
        setTextCursor(c);
        QString html = mime->hasHtml() ? mime->html() : plainTextToHtml(mime->text());
        if (m_editor->m_prepare)
            html = m_editor->m_prepare(html);
        m_editor->insertHtml(html);
    }

private:
    // The bands and the block highlight inside exposed, drawn under the text.
    void paintBackdrop(QPainter *painter, const QRectF &exposed) const
    {
        // Starts at the first block that can show in the exposed part rather than at the top of
        // the document, so the cost follows the visible part and not the script's length.
        QAbstractTextDocumentLayout *layout = document()->documentLayout();
        const QTextBlock caretBlock = textCursor().block();
        for (QTextBlock b = LinePictures::firstDrawnBlock(document(), exposed.top()); b.isValid();
             b = b.next()) {
            const QRectF r = layout->blockBoundingRect(b);
            if (r.top() > exposed.bottom() + 100)
                break;
            // The band has a rectangle of its own, apart from the block's box, which is why the
            // loop goes on for 100 units below the exposed part before it stops.
            const QRectF band = script::bandRect(b);
            if (!band.isEmpty())
                painter->fillRect(band,
                                  b.blockFormat().property(script::BandColor).value<QColor>());
            // Drawn after the band of the same block. The highlight colour is translucent, so the
            // band still shows through.
            if (b == caretBlock && hasFocus())
                painter->fillRect(highlightRect(b), ScriptEditor::blockHighlightColour());
        }
    }

    // The text inside exposed with the selection, as Qt's text control draws it for the item
    // (application palette, the default text colour), less Qt's own thin caret: the editor draws
    // its own caret, and Qt's would blink on a timer of its own inside the line pictures.
    void paintText(QPainter *painter, const QRectF &exposed) const
    {
        // The context's cursor position is left at its default of -1, which is what keeps Qt's
        // caret out of the drawing.
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = exposed;
        context.palette = QGuiApplication::palette();
        context.palette.setColor(QPalette::Text, defaultTextColor());
        const QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = cursor;
            // Without focus the selection stays visible, in the palette's inactive colours.
            const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
            selection.format.setBackground(context.palette.brush(group, QPalette::Highlight));
            selection.format.setForeground(context.palette.brush(group, QPalette::HighlightedText));
            context.selections.append(selection);
        }
        painter->save();
        painter->setClipRect(exposed, Qt::IntersectClip);
        document()->documentLayout()->draw(painter, context);
        painter->restore();
    }

    LinePictures::View pictureView(QWidget *widget, const QBrush &page) const
    {
        // Gathers what the pictures' look depends on. Anything new that changes how the text is
        // drawn has to find its way into this view, or old pictures could be shown for it.
        LinePictures::View view;
        view.document = document();
        view.cursor = textCursor();
        view.focus = hasFocus();
        view.bounds = boundingRect();
        // The widget passed to a paint may be null, for instance when a scene is rendered to an
        // image, so the editor's viewport stands in.
        const QWidget *viewport = widget ? widget : m_editor->viewport();
        view.viewportColour = viewport->palette().color(viewport->backgroundRole());
        if (page.style() == Qt::SolidPattern)
            view.pageColour = page.color();
        // Generation and text colour joined as text: generation 3 with opaque black gives "3
        // 4278190080". The space keeps the two numbers from running together.
        view.look = QByteArray::number(m_editor->m_documentGeneration) + ' '
            + QByteArray::number(defaultTextColor().rgba());
        return view;
    }

    ScriptEditor *m_editor;
    QTimer m_blink;
    bool m_caretOn = false;
    // What updateCaret and checkCaret last saw. The two rectangles are kept so that the old place
    // can be repainted after a move.
    QRectF m_lastCaret;
    QRectF m_lastHighlight;
    // No real position is -1, so the first check always reports the caret.
    int m_lastPosition = -1;
    int m_lastAnchor = -1;
    bool m_dragging = false; // Qt shows a drop caret of its own meanwhile
};

ScriptEditor::ScriptEditor(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_item(new ScriptTextItem(this))
    , m_writer(std::make_unique<script::ScriptWriter>(m_style))
{
    // Before anything asks for the view's accessible interface (a name change does).
    installScriptEditorAccessibility();
    setAccessibleName(tr("Script editor"));
    // Made before the first script is set below, so that adoptDocument can hand it that document.
    m_notifier = new ScriptEditorNotifier(this);
    connect(this, &ScriptEditor::caretMoved, m_notifier, &ScriptEditorNotifier::caretMoved);
    // The scene holds just the one text item, so an index for finding items would only add work.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->addItem(m_item);
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it the line breaks, as
    // the script grew past one screen.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Even an empty editor goes through the reader, so that its document gets the same connections
    // and parent as a later one.
    setScriptHtml(QString());
    // Keys sent to the view reach the text only while the item has the scene's focus.
    m_scene->setFocusItem(m_item);
}

ScriptEditor::~ScriptEditor() = default;

QColor ScriptEditor::blockHighlightColour()
{
    return QColor(0x80, 0x80, 0xA0, 0x50);
}

void ScriptEditor::setLinePictures(bool on)
{
    m_linePicturesOn = on; // both ways show the same: nothing to repaint
}

QTextDocument *ScriptEditor::document() const
{
    return m_item->document();
}

void ScriptEditor::adoptDocument(QTextDocument *doc)
{
    // Gives the pictures a new look string, so none drawn for the earlier document is taken for
    // this one.
    ++m_documentGeneration;
    // The item frees the document it made itself; the ones read here belong to the item.
    QTextDocument *old = m_item->document();
    // Decided before setDocument, since the old document may be gone after it. Passing the current
    // document again must not delete it either, hence the comparison.
    const bool ours = old && old != doc && old->parent() == m_item;
    doc->setParent(m_item);
    m_item->setDocument(doc);
    if (ours)
        delete old;
    connect(doc, &QTextDocument::contentsChanged, this, &ScriptEditor::contentsChanged);
    // Queued, so the check runs once control is back in the event loop and not in the middle of
    // the edit, when cursor and layout may not have settled.
    connect(doc, &QTextDocument::contentsChanged, m_item, &ScriptTextItem::checkCaret,
            Qt::QueuedConnection);
    // This connection belongs to the layout object, not the document. Whoever replaces the layout
    // has to connect again, as makeRoomFor does.
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ScriptEditor::updateGeometry);
    if (m_notifier)
        m_notifier->setDocument(doc);
    updateGeometry();
}

// The result is in global screen coordinates, and empty for a position outside the document or
// without a laid out line.
QRect ScriptEditor::characterRect(int position) const
{
    QTextDocument *doc = document();
    if (position < 0 || position >= doc->characterCount())
        return {};
    const QTextBlock block = doc->findBlock(position);
    const QTextLayout *layout = block.layout();
    if (!layout)
        return {};
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QRectF blockBox = doc->documentLayout()->blockBoundingRect(block);
    const qreal left = line.cursorToX(inBlock);
    // The last position of a block is its separator, which has no next character to measure to, so
    // it counts as 1 wide. In "abc" the block length is 4: position 2 reaches to 3, position 3
    // takes the fallback. In right-to-left text the right value can be the smaller one, hence the
    // minimum and the absolute value below.
    const qreal right = inBlock + 1 < block.length() ? line.cursorToX(inBlock + 1) : left + 1;
    const QRectF box(blockBox.left() + qMin(left, right), blockBox.top() + line.y(),
                     qMax<qreal>(1, qAbs(right - left)), line.height());
    const QRect inView = mapFromScene(m_item->mapToScene(box)).boundingRect();
    return QRect(viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

// Takes the way of characterRect backwards, from screen to viewport to scene to item. The exact
// test gives -1 for a point that is not on text.
int ScriptEditor::positionAt(const QPoint &global) const
{
    const QPointF inItem = m_item->mapFromScene(mapToScene(viewport()->mapFromGlobal(global)));
    return document()->documentLayout()->hitTest(inItem, Qt::ExactHit);
}

void ScriptEditor::showRange(int start, int end)
{
    // The end is exclusive: 5 to 9 looks at characters 5 and 8, and an empty range at 5 looks at
    // character 5 alone.
    const QRect first = characterRect(start);
    const QRect last = characterRect(qMax(start, end - 1));
    if (first.isEmpty())
        return;
    const QRect both = last.isEmpty() ? first : first.united(last);
    // The rectangles came back in screen coordinates, so they are taken through the viewport to
    // the scene. With margins of 0 the view scrolls no further than it must.
    const QRect inView(viewport()->mapFromGlobal(both.topLeft()), both.size());
    ensureVisible(mapToScene(inView).boundingRect(), 0, 0);
}

void ScriptEditor::setScriptHtml(const QString &html)
{
    script::ReadOptions options;
    // The same width updateGeometry asks for. When the document already has it, the text is not
    // laid out a second time.
    options.textWidth = layoutWidth();
    takeDocument(script::readScript(html, m_style, options));
}

void ScriptEditor::takeDocument(std::unique_ptr<QTextDocument> doc)
{
    // Read while the old document still sets the scene's size, then put back, so that a reload
    // does not jump to the top. The item owns the document from here on.
    const int top = scrollTop();
    adoptDocument(doc.release());
    m_item->setDefaultTextColor(m_style.textColor().isValid() ? m_style.textColor() : Qt::black);
    setScrollTop(top);
}

qreal ScriptEditor::layoutWidth() const
{
    // The width in document units that fills the view once scaled: 800 pixels at 200 percent give
    // 400 units, at 50 percent 1600. This is why no horizontal bar is needed.
    return fullWidth() * 100.0 / m_zoom;
}

qreal ScriptEditor::fullWidth() const
{
    // Before the window first shows, the view has no size of its own yet: half the screen stands
    // in for it. A few columns would make every word a line, and the script taller than one
    // document can lay out.
    const int width = viewport()->width();
    if (isVisible() || !screen())
        return width;
    return qMax(width, screen()->availableGeometry().width() / 2);
}

QString ScriptEditor::scriptHtml() const
{
    return m_writer->write(document());
}

QString ScriptEditor::plainText() const
{
    return document()->toPlainText();
}

void ScriptEditor::setStyleSheetText(const QString &css)
{
    if (css == m_css)
        return;
    const script::ScriptStyle next = script::ScriptStyle::fromCss(css);
    // Restyling edits the document and would mark it modified, so the flag is saved here and set
    // again afterwards.
    const bool modified = isModified();
    // Needs the old style as well as the new one, so m_style may be replaced only after this. The
    // writer is built from a style and has to be made again after that.
    restyleDocument(document(), m_style, next);
    setModified(modified); // a new look is no change of the script
    m_css = css;
    m_style = next;
    m_writer = std::make_unique<script::ScriptWriter>(m_style);
    m_scene->setBackgroundBrush(m_style.pageColor().isValid() ? m_style.pageColor()
                                                              : QColor(Qt::white));
    m_item->setDefaultTextColor(m_style.textColor().isValid() ? m_style.textColor() : Qt::black);
    m_item->update();
}

QTextCursor ScriptEditor::textCursor() const
{
    return m_item->textCursor();
}

void ScriptEditor::setTextCursor(const QTextCursor &cursor)
{
    // Code that moves the caret should come through here rather than the item: the item's own
    // setter neither restarts the blink nor reports the move.
    m_item->setTextCursor(cursor);
    m_item->restartBlink();
    m_item->checkCaret();
}

void ScriptEditor::makeRoomFor(qreal pastedHeight)
{
    // Call this before inserting, with the height about to be added. It does nothing when the tall
    // layout is already in use or the sum does not exceed kTallLayoutFrom, and the document never
    // goes back to the other layout here.
    QTextDocument *doc = document();
    if (qobject_cast<TallDocumentLayout *>(doc->documentLayout())
        || doc->documentLayout()->documentSize().height() + pastedHeight <= kTallLayoutFrom)
        return;
    useTallLayout(doc);
    ++m_documentGeneration; // the line pictures were drawn by the other layout
    // The earlier connection went to the layout just replaced, so size changes of the new one have
    // to be connected afresh.
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ScriptEditor::updateGeometry);
    updateGeometry();
}

void ScriptEditor::insertDocumentFragment(QTextDocument *source)
{
    makeRoomFor(estimatedHeight(source, layoutWidth()));
    QTextCursor all(source);
    all.select(QTextCursor::Document);
    QTextCursor cursor = textCursor();
    // Replacing the selection, inserting the blocks and renaming repeated ids form one undo step.
    // The ids come last, because only then are the pasted elements in the same document as those
    // they may clash with.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    script::insertBlocks(cursor, all.selection(), script::selectedBlockFormats(all));
    script::makeIdsUnique(document());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void ScriptEditor::insertHtml(const QString &html)
{
    // Must outlive the call below, which reads the fragment through a cursor on this document.
    const std::unique_ptr<QTextDocument> pasted = script::readScript(html, m_style);
    insertDocumentFragment(pasted.get());
}

bool ScriptEditor::isModified() const
{
    return document()->isModified();
}

void ScriptEditor::setModified(bool modified)
{
    document()->setModified(modified);
}

bool ScriptEditor::setZoom(int percent)
{
    // False means out of range with nothing changed. The present zoom counts as success, but sends
    // no signal.
    if (percent < kZoomMin || percent > kZoomMax)
        return false;
    if (percent == m_zoom)
        return true;
    // Taken in document units at the old scale. The geometry is updated before it is restored,
    // because the scroll bar would cut the value to its old range.
    const int top = scrollTop();
    m_zoom = percent;
    const qreal s = m_zoom / 100.0;
    setTransform(QTransform::fromScale(s, s));
    updateGeometry();
    setScrollTop(top);
    Q_EMIT zoomChanged(m_zoom);
    return true;
}

void ScriptEditor::updateGeometry()
{
    const qreal width = layoutWidth();
    // Setting the width lays out the whole text, so it is skipped when nothing changed. It can
    // also change the document's size and so call this method again; by then the width matches and
    // the second call ends there.
    if (!qFuzzyCompare(m_item->textWidth(), width))
        m_item->setTextWidth(width);
    const QSizeF size = document()->documentLayout()->documentSize();
    m_scene->setSceneRect(0, 0, width, size.height());
    // Pictures of about four screens: the view and what was near it lately.
    m_pictures.setBudget(qint64(4) * 4 * viewport()->width() * viewport()->height());
}

int ScriptEditor::scrollTop() const
{
    // In document units, cut to a whole number, so it means the same at every zoom. setScrollTop
    // takes this value back.
    return int(mapToScene(QPoint(0, 0)).y());
}

void ScriptEditor::setScrollTop(int top)
{
    // The scroll bar counts scaled pixels: a top of 200 at 150 percent sets it to 300.
    verticalScrollBar()->setValue(qRound(top * (m_zoom / 100.0)));
}

qreal ScriptEditor::selectionHeight() const
{
    // Measures whole blocks, even for a part of a line, so the result may be too large. A bare
    // caret gives the height of its block. paste uses it through m_copiedHeight to decide on the
    // layout.
    const QTextCursor cursor = textCursor();
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QRectF first = layout->blockBoundingRect(document()->findBlock(cursor.selectionStart()));
    const QRectF last = layout->blockBoundingRect(document()->findBlock(cursor.selectionEnd()));
    return qMax<qreal>(0, last.bottom() - first.top());
}

void ScriptEditor::copy()
{
    m_copiedHeight = selectionHeight();
    m_clipboard.copy(textCursor(), m_style);
}

void ScriptEditor::cut()
{
    // Measured before the cut, which takes the selected blocks away.
    m_copiedHeight = selectionHeight();
    QTextCursor cursor = textCursor();
    m_clipboard.cut(cursor, m_style);
    setTextCursor(cursor);
}

void ScriptEditor::paste(bool keepOwnFragment)
{
    // The editor's own copy goes back in without being written as HTML, read again or prepared,
    // and only while the clipboard still holds it.
    if (keepOwnFragment && m_clipboard.holdsClipboard()) {
        makeRoomFor(m_copiedHeight);
        QTextCursor cursor = textCursor();
        m_clipboard.paste(cursor, m_style);
        setTextCursor(cursor);
        return;
    }
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    QString html;
    // The first form that fits wins, from the richest down. A source offering both text and a
    // picture is pasted as text, and RTF without a converter falls through to plain text.
    if (mime->hasHtml()) {
        html = mime->html();
    } else if (mime->hasFormat(QStringLiteral("text/rtf")) && m_rtfToHtml) {
        html = m_rtfToHtml(mime->data(QStringLiteral("text/rtf")));
    } else if (mime->hasText()) {
        html = plainTextToHtml(mime->text());
    } else if (mime->hasImage()) {
        // A picture goes in as it is, inside the script as a data address.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        insertHtml(QStringLiteral("<img src=\"data:image/png;base64,")
                   + QString::fromLatin1(png.toBase64()) + QStringLiteral("\">"));
        return;
    } else {
        return;
    }
    if (m_prepare)
        html = m_prepare(html);
    insertHtml(html);
}

void ScriptEditor::selectAll()
{
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    setTextCursor(cursor);
    setFocus();
}

void ScriptEditor::undo()
{
    document()->undo();
}

void ScriptEditor::redo()
{
    document()->redo();
}

void ScriptEditor::setPrepareClipboardText(std::function<QString(const QString &)> prepare)
{
    // May be left empty: HTML then goes in unchanged. It runs for pastes and outside drops, not
    // for pictures or the editor's own fragment.
    m_prepare = std::move(prepare);
}

void ScriptEditor::setRtfToHtml(std::function<QString(const QByteArray &)> convert)
{
    m_rtfToHtml = std::move(convert);
}

// Returns true when the key is used up, and the item then keeps it from Qt. Everything else, plain
// typing included, returns false.
bool ScriptEditor::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        // Only asks for a paste. Whoever receives the signal calls paste and chooses whether the
        // own fragment is kept.
        Q_EMIT pasteRequested();
        return true;
    }
    if (mods & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A:
            selectAll();
            return true;
        case Qt::Key_Plus:
            // Only the keypad's plus and minus zoom here. The same keys on the main row fall
            // through and are left to Qt.
            if (mods & Qt::KeypadModifier) {
                setZoom(zoomStepped(m_zoom, 1));
                return true;
            }
            break;
        case Qt::Key_Minus:
            if (mods & Qt::KeypadModifier) {
                setZoom(zoomStepped(m_zoom, -1));
                return true;
            }
            break;
        default:
            break;
        }
    }
    QTextCursor cursor = textCursor();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Plain Return stays in the block and adds a line separator; Shift+Return makes a new
        // block. Either way the cursor is a copy, so it has to be set back on the item.
        if (mods & Qt::ShiftModifier)
            script::splitBlock(cursor, m_style);
        else
            cursor.insertText(QString(QChar::LineSeparator));
        setTextCursor(cursor);
        return true;
    default:
        return false;
    }
}

void ScriptEditor::keyPressEvent(QKeyEvent *event)
{
    // Tab is text, so Ctrl+Tab and Ctrl+Shift+Tab move the focus out of the editor, forward and
    // back along the window's focus order.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        // Ctrl+Shift+Tab can arrive as Backtab or as Tab with Shift. Both give false here and go
        // backwards.
        const bool next = event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        // Calls the base class by name, because the editor's own override refuses every move.
        QWidget::focusNextPrevChild(next);
        event->accept();
        return;
    }
    // The scene would take Tab to move between its items: here it is text.
    if (event->key() == Qt::Key_Tab && m_scene->focusItem() == m_item
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // This path does not pass the item's key handler, so setTextCursor is what restarts the
        // blink and reports the caret. Selected text is replaced by the tab.
        QTextCursor cursor = textCursor();
        cursor.insertText(QStringLiteral("\t"));
        setTextCursor(cursor);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void ScriptEditor::resizeEvent(QResizeEvent *event)
{
    // Read before the base class handles the new size. The document offset is kept, so after a
    // change of width other words may stand at the top.
    const int top = scrollTop();
    QGraphicsView::resizeEvent(event);
    updateGeometry();
    setScrollTop(top);
}

void ScriptEditor::wheelEvent(QWheelEvent *event)
{
    // Asks for the keys held now rather than those stored in the event. A purely sideways turn
    // with Ctrl has a vertical delta of 0: it zooms nothing and is still used up.
    if (QApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0)
            setZoom(zoomStepped(m_zoom, delta > 0 ? 1 : -1));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void ScriptEditor::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Sent after the view has moved, so a listener that asks for scrollTop or characterRect gets
    // the new place.
    Q_EMIT scrolled();
}

bool ScriptEditor::focusNextPrevChild(bool)
{
    // With false, Qt passes Tab on to keyPressEvent instead of moving the focus, and the cases
    // there depend on that.
    return false; // Tab is text
}

} // namespace studio
