/*
 * Presents the script editor to Qt's accessibility as a text and reports its changes. Qt calls the
 * factory for an editor, and the interface it gets keeps no text or caret of its own: each query
 * reads the editor's document or cursor, and each caret or selection change goes back through the
 * editor's cursor. The notifier works the other way, turning a document's change signal into
 * removal and insertion events by comparing a kept copy of the text with the new one. The factory
 * has to be installed before Qt can find the interface.
 */
#include "scripteditoraccessible.h"

#include "scripteditor.h"

#include <QAccessible>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace studio {

namespace {

// The document's characters as offsets count them: every block's text and one separator after
// each block but the last; Qt's line and paragraph separators read as line feeds.
QString DocumentCharacters(const QTextDocument *doc)
{
    QString text = doc->toRawText();
    if (!text.isEmpty() && text.back() == QChar::ParagraphSeparator)
        text.chop(1);
    // One character replaces one character, so offsets stay the same.
    for (QChar &c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return text;
}

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Qt passes the meta-object's class name, so the namespace belongs in the string. The widget
    // check comes before the cast.
    if (className == QLatin1String("studio::ScriptEditor") && object && object->isWidgetType())
        return new ScriptEditorAccessible(static_cast<ScriptEditor *>(object));
    // Null lets Qt go on to other factories.
    return nullptr;
}

} // namespace

ScriptEditorAccessible::ScriptEditorAccessible(ScriptEditor *editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{ }

ScriptEditor *ScriptEditorAccessible::editor() const
{
    return static_cast<ScriptEditor *>(widget());
}

void *ScriptEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void pointer: the text interface is the second
    // base, at another address than the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ScriptEditorAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString ScriptEditorAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return DocumentCharacters(editor()->document());
    return QAccessibleWidget::text(t);
}

void ScriptEditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = editor()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int ScriptEditorAccessible::selectionCount() const
{
    return editor()->textCursor().hasSelection() ? 1 : 0;
}

void ScriptEditorAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ScriptEditorAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = editor()->textCursor();
    cursor.clearSelection();
    editor()->setTextCursor(cursor);
}

// The anchor goes to the start offset and the caret to the end offset, so a start after the end
// selects backwards. QTextCursor refuses positions outside the document, hence the bounds: with 5
// characters, 4 to 99 selects 4 to 5.
void ScriptEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int last = characterCount();
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(qBound(0, startOffset, last));
    cursor.setPosition(qBound(0, endOffset, last), QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
}

int ScriptEditorAccessible::cursorPosition() const
{
    return editor()->textCursor().position();
}

void ScriptEditorAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(qBound(0, position, characterCount()));
    editor()->setTextCursor(cursor);
}

// A negative end means the end of the text, and an end before the start gives an empty string: in
// "hello", 2 to -1 is "llo" and 3 to 1 is nothing.
QString ScriptEditorAccessible::text(int startOffset, int endOffset) const
{
    const QString all = DocumentCharacters(editor()->document());
    const int start = qBound(0, startOffset, int(all.size()));
    const int end = endOffset < 0 ? int(all.size()) : qBound(start, endOffset, int(all.size()));
    return all.mid(start, end - start);
}

int ScriptEditorAccessible::characterCount() const
{
    // Qt also counts the final block's separator, which is no character to a reader: "ab" counts
    // as 3 there and 2 here.
    return qMax(0, editor()->document()->characterCount() - 1);
}

QRect ScriptEditorAccessible::characterRect(int offset) const
{
    return editor()->characterRect(offset);
}

int ScriptEditorAccessible::offsetAtPoint(const QPoint &point) const
{
    return editor()->positionAt(point);
}

void ScriptEditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    editor()->showRange(startIndex, endIndex);
}

QString ScriptEditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The script's formats are its own vocabulary; readers get the text and its runs by block.
    const QTextBlock block = editor()->document()->findBlock(offset);
    *startOffset = block.isValid() ? block.position() : offset;
    *endOffset = block.isValid() ? block.position() + block.length() - 1 : offset;
    return {};
}

void installScriptEditorAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

ScriptEditorNotifier::ScriptEditorNotifier(ScriptEditor *editor)
    : QObject(editor)
    , m_editor(editor)
{ }

void ScriptEditorNotifier::setDocument(QTextDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // A copy of the previous document would give wrong removed text.
    m_textKept = false;
    m_text.clear();
    if (!document)
        return;
    connect(document, &QTextDocument::contentsChange, this, &ScriptEditorNotifier::contentsChange);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_editor, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ScriptEditorNotifier::contentsChange(int position, int removed, int added)
{
    // With no reader the whole text isn't copied at every edit, and the old copy is dropped
    // because it would miss the edits made meanwhile.
    if (!QAccessible::isActive()) {
        m_textKept = false;
        m_text.clear();
        return;
    }
    const QString now = DocumentCharacters(m_document);
    // Without an earlier copy there is nothing to compare, so this change only fills it.
    if (m_textKept) {
        // Qt reports a change of a block's formats as the block removed and added again: only
        // what really changed is told.
        const QString gone = m_text.mid(position, removed);
        const QString come = now.mid(position, added);
        // Typing "r" into "cat" at 2 gives an empty removal and one insertion; replacing "cat" by
        // "dog" tells the removal first, then the insertion at the same position.
        if (gone != come) {
            if (!gone.isEmpty()) {
                QAccessibleTextRemoveEvent event(m_editor, position, gone);
                QAccessible::updateAccessibility(&event);
            }
            if (!come.isEmpty()) {
                QAccessibleTextInsertEvent event(m_editor, position, come);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    m_text = now;
    m_textKept = true;
}

void ScriptEditorNotifier::caretMoved()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(m_editor, m_editor->textCursor().position());
    QAccessible::updateAccessibility(&event);
}

} // namespace studio
