/*
 * Answers the editor's questions with Qt's own message boxes and file dialogs. Each call builds
 * its dialog from the texts it is given or looks up at that moment, and keeps nothing for the next
 * call. The calls wait for the user, except askYesNoLater, which returns at once and hands its
 * answer to a callback.
 */
#include "editordialogs.h"

#include <common/TProYardimci_Dil.h>

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace studio {

namespace {

// The dialogs are made each time they open, so they show the language loaded at that moment.
QString Dil(const char *key, const char *english)
{
    return TProYardimci::Dil(QLatin1String(key), QLatin1String(english));
}

QString AllFiles()
{
    return Dil("Studio.Main_FileTypeAll", "All files") + QStringLiteral(" (*)");
}

} // namespace

// Escape or closing the box counts as Cancel, since QMessageBox takes a Cancel button as its
// escape button.
QMessageBox::StandardButton EditorDialogs::askYesNoCancel(QWidget *parent, const QString &text)
{
    return QMessageBox::information(parent, QStringLiteral("Quillon Studio"), text,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

// With no Cancel button, Escape falls to No, so only a deliberate Yes gives true.
bool EditorDialogs::askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QStringLiteral("Quillon Studio"), text,
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// The box lives on the heap because it outlasts this call; it deletes itself once closed.
void EditorDialogs::askYesNoLater(QWidget *parent, const QString &text,
                                  std::function<void(bool)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quillon Studio"), text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With the box as the connection's context, the callback cannot run after the box is gone.
    // Whatever closes it, anything but a click on Yes is passed on as false.
    QObject::connect(box, &QMessageBox::finished, box, [box, answer] {
        answer(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    box->open();
}

void EditorDialogs::inform(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("Quillon Studio"), text);
}

void EditorDialogs::showError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QStringLiteral("Quillon Studio"), text);
}

QString EditorDialogs::openFileName(QWidget *parent)
{
    QFileDialog dialog(parent, Dil("Studio.Main_FileOpen", "Open"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("quillon"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The first filter is the one the dialog starts with.
    dialog.setNameFilters(
        {Dil("Studio.Main_FileTypeScript", "Quillon script") + QStringLiteral(" (*.quillon)"),
         Dil("Studio.Main_FileTypeText", "Text") + QStringLiteral(" (*.txt)"),
         QStringLiteral("HTML (*.htm *.html)"), QStringLiteral("MS Word (*.docx)"),
         QStringLiteral("MS Powerpoint (*.pptx)"),
         Dil("Studio.Main_FileTypeRichText", "Rich Text") + QStringLiteral(" (*.rtf)"),
         QStringLiteral("PDF (*.pdf)"), AllFiles()});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString EditorDialogs::saveFileName(QWidget *parent, bool pdf, const QString &folder)
{
    QFileDialog dialog(parent,
                       pdf ? Dil("Studio.Main_ExportPdf", "Export to PDF")
                           : Dil("Studio.Main_FileSaveAs", "Save As"),
                       folder);
    // In save mode the dialog takes names that do not exist yet and asks before an existing file
    // is replaced. The default suffix is added to a name typed without one, so "news" becomes
    // "news.quillon".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("quillon"));
    dialog.setNameFilters(
        {pdf ? QStringLiteral("PDF (*.pdf)")
             : Dil("Studio.Main_FileTypeScript", "Quillon script") + QStringLiteral(" (*.quillon)"),
         AllFiles()});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The dialog writes the user's choices into the printer it was built on, so the same object then
// prints.
void EditorDialogs::print(QWidget *parent, QTextDocument *doc)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        doc->print(&printer);
}

} // namespace studio
