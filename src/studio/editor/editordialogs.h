#pragma once

// The questions and file choices of the editor's commands, behind one small interface so that
// the commands run the same under a test that answers for the user. The default asks with
// message boxes and file dialogs. Main thread.

#include <QMessageBox>
#include <QString>

#include <functional>

class QTextDocument;
class QWidget;

namespace studio {

class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    // Yes, No or Cancel (QMessageBox::Yes, No, Cancel).
    virtual QMessageBox::StandardButton askYesNoCancel(QWidget *parent, const QString &text);
    // A modal question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &text);
    // A question with Yes and No (No the default) that does not block: Answer runs later, on the
    // main thread, with true for Yes.
    virtual void askYesNoLater(QWidget *parent, const QString &text,
                               std::function<void(bool yes)> answer);
    virtual void inform(QWidget *parent, const QString &text);
    virtual void showError(QWidget *parent, const QString &text);
    // The file to open, empty when cancelled.
    virtual QString openFileName(QWidget *parent);
    // The file to save to (Pdf: the PDF export's), chosen in a dialog that opens in Folder;
    // empty when cancelled.
    virtual QString saveFileName(QWidget *parent, bool pdf, const QString &folder);
    // Shows the print dialog for the document and prints it when accepted.
    virtual void print(QWidget *parent, QTextDocument *doc);
};

} // namespace studio
