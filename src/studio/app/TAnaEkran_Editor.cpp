// The editor area of the main window: the script editor with its tool bars (studio::EditorPane)
// in the centre column, its document commands with the import of other programs' documents, and
// Ctrl+O and Ctrl+S for open and save.

#include "TAnaEkran.h"

#include <common/TAyarStudio.h>
#include <newsroom/TAkis.h>
#include <studio/editor/editorpane.h>
#include <studio/import/TProYardimci_Aktar.h>
#include <studio/import/TStudio.h>
#include <studio/import/documentimport.h>

#include <QAction>
#include <QBoxLayout>
#include <QSlider>
#include <QStatusBar>

// Sets up the window's editor area and passes the window's editor calls on to it. EditorKur has to
// run before the rest, which use EditorPanel and Editor unchecked. Script text, style sheet and
// modified flag are read and written on Editor itself, while document commands go to EditorPanel.
// The pane answers through signals that refresh the title, the status bar and the remembered file
// name.
void TAnaEkran::EditorKur()
{
    EditorPanel = new studio::EditorPane(Ayar, AyarDurum, PanelOrta);
    EditorPanel->setObjectName(QStringLiteral("EditorPanel"));
    Editor = EditorPanel->Editor;
    Editor->setObjectName(QStringLiteral("Editor"));
    // The pane's tool bars go into the window's tool bar panels; the pane itself stays hidden,
    // owning the controls' handlers.
    PanelOrtaUst->layout()->addWidget(EditorPanel->PanelOrtaUst);
    PanelOrtaAlt->layout()->addWidget(EditorPanel->PanelOrtaAlt);
    // The window's earlier control is deleted before the pointer moves to the pane's own; a
    // pointer to the old one kept elsewhere would dangle from here on.
    delete EditorOlcek;
    EditorOlcek = EditorPanel->EditorOlcek;
    auto *yerlesim = static_cast<QBoxLayout *>(PanelOrta->layout());
    yerlesim->addWidget(PanelOrtaUst);
    // Editor alone has a stretch factor, so it takes the spare room while the bars around it keep
    // their own size.
    yerlesim->addWidget(Editor, 1);
    yerlesim->addWidget(PanelOtoGuncel);
    yerlesim->addWidget(PanelOrtaAlt);
    // By now the editor and the bars have other parents; hidden while still their parent, the pane
    // would hide them too.
    EditorPanel->hide();
    EditorPanel->ShortcutsOn(PanelOrta);
    EditorPanel->SetRtlOffered(Ayar.Editor_RtlOpsiyon);
    // Opening, dropping, handing over and pasting documents of other programs
    studio::DocumentImport aktar;
    aktar.EditorHtmlDuzelt = &TProYardimci::EditorHtmlDuzelt;
    aktar.DosyaUzantiKontrol = &studio::isAcceptedDocument;
    aktar.Rtf = &studio::rtfFileToHtml;
    aktar.Docx = &studio::docxFileToHtml;
    aktar.Pptx = &studio::pptxFileToHtml;
    aktar.PdfText = &TStudio::DosyaPdfMetinGetir;
    aktar.RtfToHtml = &studio::pastedRtfToHtml;
    EditorPanel->SetImport(aktar);

    connect(EditorPanel, &studio::EditorPane::DocumentCleared, this, [this](bool) {
        if (EditorAkis)
            EditorAkis->HaberleriSil();
    });
    connect(EditorPanel, &studio::EditorPane::TitleChanged, this, [this] {
        EditorDosya = EditorPanel->CurrentFile();
        EkranBaslikYaz();
    });
    // A message shown without a timeout stays until another replaces it, so an empty text is the
    // pane's way to clear it.
    connect(EditorPanel, &studio::EditorPane::StatusText, this, [this](const QString &Text) {
        if (Text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(Text);
    });
    // Raising does not restore a minimised window, so that comes first; the window then returns
    // maximised, whatever its size was before.
    connect(EditorPanel, &studio::EditorPane::BringToFront, this, [this] {
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
    });

    const auto kisayol = [this](const QKeySequence &tuslar, auto calis) {
        auto *eylem = new QAction(this);
        eylem->setShortcut(tuslar);
        eylem->setShortcutContext(Qt::WindowShortcut);
        connect(eylem, &QAction::triggered, this, calis);
        // A shortcut fires only once its action belongs to a widget, here the window.
        addAction(eylem);
    };
    kisayol(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { MenuDosyaAcClick(); });
    kisayol(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { MenuDosyaKaydetClick(); });
}

QString TAnaEkran::EditorMetin() const
{
    return Editor->scriptHtml();
}

void TAnaEkran::EditorMetinYaz(const QString &Html)
{
    Editor->setScriptHtml(Html);
}

QStringList TAnaEkran::EditorStilSatirlar() const
{
    // The text "a\r\nb\r\n" gives two lines: SkipEmptyParts drops the empty piece behind the last
    // break, and blank lines with it.
    return Editor->styleSheetText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void TAnaEkran::EditorStilSatirlarYaz(const QStringList &Satirlar)
{
    // Ends the last line as well: "a" and "b" become "a\r\nb\r\n", while an empty list stays an
    // empty text.
    QString css = Satirlar.join(QStringLiteral("\r\n"));
    if (!css.isEmpty())
        css += QStringLiteral("\r\n");
    Editor->setStyleSheetText(css);
}

bool TAnaEkran::EditorDegisti() const
{
    return Editor->isModified();
}

void TAnaEkran::EditorDegistiYaz(bool Degisti)
{
    Editor->setModified(Degisti);
}

void TAnaEkran::EditorStilAyarla()
{
    EditorPanel->EditorStilAyarla();
}

bool TAnaEkran::EditorDosyaAc(const QString &Dosya)
{
    return EditorPanel->EditorDosyaAc(Dosya);
}

void TAnaEkran::EditorDosyaAc_Harici(const QString &Dosya)
{
    EditorPanel->EditorDosyaAc_Harici(Dosya);
}

bool TAnaEkran::EditorDosyaDegistiKontrol()
{
    return EditorPanel->EditorDosyaDegistiKontrol();
}

bool TAnaEkran::MenuDosyaKaydetClick()
{
    return EditorPanel->MenuDosyaKaydetClick();
}

void TAnaEkran::MenuDosyaAcClick()
{
    EditorPanel->MenuDosyaAcClick();
}

void TAnaEkran::EkranBaslikYaz()
{
    setWindowTitle(EditorPanel->EkranBaslik());
    update();
}
