// The script editor as the window holds it until the editor view takes its place: a QTextEdit
// whose document comes from the script layer, so the script's vocabulary survives opening,
// saving and the push to the engine.

#include "TAnaEkran.h"

#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <common/editorstylesheet.h>
#include <script/scriptreader.h>
#include <script/scriptstyle.h>
#include <script/scriptwriter.h>

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const char kStilOzellik[] = "quillonStyleSheet"; // the editor's style text, on the editor

} // namespace

void TAnaEkran::EditorKur()
{
    Editor = new QTextEdit(PanelOrta);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setAccessibleName(QStringLiteral("Script"));
    Editor->setAcceptDrops(false); // dropped files go to the window
    auto *yerlesim = static_cast<QBoxLayout *>(PanelOrta->layout());
    yerlesim->addWidget(PanelOrtaUst);
    yerlesim->addWidget(Editor, 1);
    yerlesim->addWidget(PanelOtoGuncel);
    yerlesim->addWidget(PanelOrtaAlt);
}

QString TAnaEkran::EditorMetin() const
{
    return script::writeScript(Editor->document(),
                               script::ScriptStyle::fromCss(EditorStilSatirlar().join(u'\n')));
}

void TAnaEkran::EditorMetinYaz(const QString &Html)
{
    auto belge
        = script::readScript(Html, script::ScriptStyle::fromCss(EditorStilSatirlar().join(u'\n')));
    // The editor frees its own first document itself; later ones belong to the editor widget.
    QTextDocument *eski = Editor->document();
    const bool bizim = eski->parent() == Editor;
    belge->setParent(Editor);
    Editor->setDocument(belge.release());
    if (bizim)
        delete eski;
}

QStringList TAnaEkran::EditorStilSatirlar() const
{
    return Editor->property(kStilOzellik).toStringList();
}

void TAnaEkran::EditorStilSatirlarYaz(const QStringList &Satirlar)
{
    Editor->setProperty(kStilOzellik, Satirlar);
}

bool TAnaEkran::EditorDegisti() const
{
    return Editor->document()->isModified();
}

void TAnaEkran::EditorDegistiYaz(bool Degisti)
{
    Editor->document()->setModified(Degisti);
}

void TAnaEkran::EditorStilAyarla()
{
    EditorStyleArgs stil;
    stil.FontFamily = Ayar.Editor_DefaultFont;
    stil.FontSize = Ayar.Editor_DefaultFontSize;
    stil.HeaderScale = Ayar.Editor_BaslikOran;
    stil.TextAlign = Ayar.Editor_DefaultFontAlign;
    stil.Rtl = Ayar.Editor_RtlOpsiyon && Ayar.Editor_RtlAktif;
    stil.WordWrap = Ayar.Editor_KelimeBol;
    stil.Margin = Ayar.Editor_DefaultMarjin;
    const QStringList satirlar
        = EditorStyleSheetText(stil).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (satirlar == EditorStilSatirlar())
        return;
    const bool degisti = EditorDegisti();
    const QString metin = EditorMetin();
    EditorStilSatirlarYaz(satirlar);
    EditorMetinYaz(metin);
    EditorDegistiYaz(degisti);
}

void TAnaEkran::EditorDosyaAc(const QString &Dosya)
{
    QFile dosya(Dosya);
    if (!dosya.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1: %2").arg(Dosya, dosya.errorString()));
        return;
    }
    QByteArray veri = dosya.readAll();
    if (veri.startsWith("\xEF\xBB\xBF"))
        veri.remove(0, 3);
    QString metin = QString::fromUtf8(veri);
    const QString uzanti = QFileInfo(Dosya).suffix().toLower();
    if (uzanti == u"txt")
        metin = Qt::convertFromPlainText(metin);
    EditorMetinYaz(metin);
    EditorDosya = Dosya;
    EditorDegistiYaz(uzanti != u"quillon");
    EditorStilAyarla();
    EkranBaslikYaz();
}

void TAnaEkran::EditorDosyaAc_Harici(const QString &Dosya)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!EditorDosyaDegistiKontrol())
        return;
    if (QFileInfo(Dosya).isFile())
        EditorDosyaAc(Dosya);
}

bool TAnaEkran::EditorDosyaDegistiKontrol()
{
    if (!EditorDegisti())
        return true;
    const auto cevap = QMessageBox::question(
        this, windowTitle(),
        TProYardimci::Dil(QStringLiteral("Studio.Main_EditorSaveChanges"),
                          QStringLiteral("Save changes?")),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (cevap == QMessageBox::Yes)
        return MenuDosyaKaydetClick(); // only a saved document lets the caller go on
    return cevap == QMessageBox::No;
}

bool TAnaEkran::MenuDosyaKaydetClick()
{
    QString dosya = EditorDosya;
    if (dosya.isEmpty() || !QFileInfo(dosya).absoluteDir().exists()) {
        dosya = QFileDialog::getSaveFileName(
            this, QString(), QString(),
            QStringLiteral("Quillon script (*.quillon);;All files (*)"));
        if (dosya.isEmpty())
            return false; // a cancelled Save as keeps the document and stops the caller
        if (QFileInfo(dosya).suffix().isEmpty())
            dosya += QStringLiteral(".quillon");
    }
    QString html = EditorMetin();
    if (!html.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        html = QStringLiteral("<html>") + html + QStringLiteral("</html>");
    QSaveFile kayit(dosya);
    if (!kayit.open(QIODevice::WriteOnly) || kayit.write("\xEF\xBB\xBF") < 0
        || kayit.write(html.toUtf8()) < 0 || !kayit.commit()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1: %2").arg(dosya, kayit.errorString()));
        return false;
    }
    EditorDosya = dosya;
    EditorDegistiYaz(false);
    EkranBaslikYaz();
    return true;
}

void TAnaEkran::EkranBaslikYaz()
{
    const QString ad = QFileInfo(EditorDosya).fileName();
    setWindowTitle(ad.isEmpty() ? QStringLiteral("Quillon Studio")
                                : ad + QStringLiteral(" - Quillon Studio"));
}
