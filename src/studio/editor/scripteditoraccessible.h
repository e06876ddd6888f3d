#pragma once

// The script editor as screen readers see it: an editable, multi-line text whose characters,
// caret, selection and character boxes are those of the script document, so a reader can read
// the script, follow the caret and hear what is typed. The editor draws its text itself (it is no
// text widget Qt knows), so without this a reader finds an empty pane. Main thread.

#include <QAccessibleWidget>
#include <QObject>
#include <QPointer>
#include <QString>

class QTextDocument;

namespace studio {

class ScriptEditor;

class ScriptEditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ScriptEditorAccessible(ScriptEditor *editor);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface: offsets are positions in the script document.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text t) const override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    ScriptEditor *editor() const;
};

// Makes Qt's accessibility ask for ScriptEditorAccessible for every script editor (once per
// program).
void installScriptEditorAccessibility();

// Tells screen readers what changes in an editor's document: text inserted and removed (with the
// removed text, from a copy kept while a reader listens) and the caret's moves.
class ScriptEditorNotifier : public QObject
{
public:
    explicit ScriptEditorNotifier(ScriptEditor *editor);
    // The editor shows another document.
    void setDocument(QTextDocument *document);
    void caretMoved();

private:
    void contentsChange(int position, int removed, int added);

    ScriptEditor *m_editor;
    QPointer<QTextDocument> m_document;
    QString m_text; // the document's characters as readers last heard them
    bool m_textKept = false;
};

} // namespace studio
