#include "editordialogs.h"

#include <common/TProYardimci_Dil.h>

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace studio {

QMessageBox::StandardButton EditorDialogs::askYesNoCancel(QWidget *parent, const QString &text)
{
    return QMessageBox::information(parent, QStringLiteral("Quillon Studio"), text,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

bool EditorDialogs::askYesNo(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QStringLiteral("Quillon Studio"), text,
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void EditorDialogs::askYesNoLater(QWidget *parent, const QString &text,
                                  std::function<void(bool)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Quillon Studio"), text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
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
    QFileDialog dialog(parent, QStringLiteral("Open File"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("quillon"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(
        {QStringLiteral("Quillon script (*.quillon)"), QStringLiteral("Text (*.txt)"),
         QStringLiteral("HTML (*.htm *.html)"), QStringLiteral("MS Word (*.docx)"),
         QStringLiteral("MS Powerpoint (*.pptx)"), QStringLiteral("Rich Text (*.rtf)"),
         QStringLiteral("PDF (*.pdf)"), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString EditorDialogs::saveFileName(QWidget *parent, bool pdf, const QString &folder)
{
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("quillon"));
    dialog.setNameFilters(
        {pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Quillon script (*.quillon)"),
         QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void EditorDialogs::print(QWidget *parent, QTextDocument *doc)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        doc->print(&printer);
}

} // namespace studio
