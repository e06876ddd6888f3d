#pragma once

// The script editor with its two toolbars and pop-up menu, as the main window shows them: the
// document commands (new, open, save, save as, print, PDF export), the paste modes, font, size,
// bold, italic, underline, alignment and colours of the selection, the page colours and document
// toggles that make the style sheet, the line gap, the word count, make and clear header, clear
// formatting and the zoom. Controls and handlers keep the main window's names, so the window
// hands its own handlers straight to these. What belongs to the window (the rundown state, the
// story list, the title, the engine) is asked for through signals. Main thread.

#include "editordialogs.h"
#include "scripteditor.h"

#include <common/TAyarDurum.h>
#include <common/TAyarStudio.h>

#include <QList>
#include <QPointer>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLayout;
class QFontComboBox;
class QMenu;
class QSlider;
class QToolButton;

namespace studio {

class ColorGridPicker;
struct OpenedDocument;

// What opening a document of one kind needs from the import: the script HTML of the file. The
// main window fills these from the import area; a kind without one cannot be opened.
struct DocumentImport
{
    // Cleans imported or pasted HTML before it enters the editor.
    std::function<QString(const QString &html)> EditorHtmlDuzelt;
    // Whether a dropped or handed-over file's extension is accepted.
    std::function<bool(const QString &path)> DosyaUzantiKontrol;
    std::function<tessaris::Result<QString>(const QString &path)> Rtf;
    std::function<tessaris::Result<QString>(const QString &path)> Docx;
    // The PPTX reader: an error when the file is missing or no ZIP archive.
    std::function<tessaris::Result<QString>(const QString &path)> Pptx;
    // The text of a PDF file, lines ended by CR LF.
    std::function<tessaris::Result<QString>(const QString &path)> PdfText;
    // The clipboard's RTF as HTML.
    std::function<QString(const QByteArray &rtf)> RtfToHtml;
};

class EditorPane : public QWidget
{
    Q_OBJECT

public:
    EditorPane(TAyarStudio &Ayar, TAyarDurum &AyarDurum, QWidget *parent = nullptr);
    ~EditorPane() override;

    void SetDialogs(std::unique_ptr<EditorDialogs> dialogs);
    // Files that could not be written, through the dialogs: the studio's words, then each file
    // and the system's reason (Why, one line per file).
    void SaveFailed(const QString &why);
    void SetImport(const DocumentImport &import);

    // Documents.
    // Opens a file into the editor; false only when the file is too big.
    bool EditorDosyaAc(const QString &Dosya);
    // A file from outside (hand-over, drop): the window comes forward, the unsaved-changes
    // question, then the file when it exists (a missing one is ignored silently).
    void EditorDosyaAc_Harici(const QString &Dosya);
    // The unsaved-changes question: true when the caller may go on (nothing unsaved, No, or Yes
    // and saved). Cancel, or a Yes whose save did not happen (Save as cancelled, a failed
    // write), stops the caller, so no change is lost unasked.
    bool EditorDosyaDegistiKontrol();
    void EditorDosyaYeni();
    // "Quillon Studio", and " - " and the file's name when the document has a file.
    QString EkranBaslik() const;
    QString CurrentFile() const { return m_currentFile; }
    void MenuDosyaYeniClick();
    void MenuDosyaAcClick();
    // Save, and Save as: true when the document was written.
    bool MenuDosyaKaydetClick();
    bool MenuDosyaYeniAdlaKaydetClick();
    void MenuDosyaYazdirClick();
    void PopMenuPrintPdfClick();

    // Paste modes.
    void HtActionPasteExecute();
    void PopMenuYapistirOrjinalClick();
    void PopMenuYapistirTemizClick();
    QString EditorPrepareClipboardText(const QString &Html);

    // Style and formatting.
    void EditorStilAyarla();
    void SyncToolbarWithTextStyle();
    void SelectPickerColor(ColorGridPicker *Picker, quint32 Color);
    void MenuRenkYaziColorSelected(quint32 Color);
    void MenuRenkFircaColorSelected(quint32 Color);
    void MenuSayfaRenkYaziColorSelected(quint32 Color);
    void MenuSayfaRenkZeminColorSelected(quint32 Color);
    void MenuBelgeBuyukHarflerClick();
    void MenuBelgeMarjinClick();
    void MenuBelgeRtlClick();
    void MenuDigerAralikChange();
    void MenuKelimeBilgiClick();
    void MenuDigerBicimBaslikClick();
    void MenuDigerBicimTemizleClick();
    void MenuFontBoyutChange();
    void MenuFontListeFontNameSelected(const QString &AFontName);
    bool MenuFontListeKeyDown(int Key);
    void EditorOlcekValueChanged(int Value);

    // The page colours as chosen (alpha, red, green, blue).
    quint32 PageBackground() const;
    quint32 PageText() const;
    // The formatting shortcuts (Ctrl+B, I, U, L, R, E, M) act while the focus is inside Target
    // (at first the pane itself).
    void ShortcutsOn(QWidget *Target);
    // Puts a tool of the window at the end of the lower tool bar's row.
    void AddLowerTool(QWidget *Tool);
    // Shows or hides the right-to-left button (when the settings offer right-to-left).
    void SetRtlOffered(bool offered);

    ScriptEditor *Editor = nullptr;
    QWidget *PanelOrtaUst = nullptr;
    QWidget *PanelOrtaAlt = nullptr;
    QToolButton *MenuDosyaYeni = nullptr;
    QToolButton *MenuDosyaAc = nullptr;
    QToolButton *MenuDosyaKaydet = nullptr;
    QToolButton *MenuDosyaYeniAdlaKaydet = nullptr;
    QToolButton *MenuDosyaYazdir = nullptr;
    QToolButton *MenuDuzenKes = nullptr;
    QToolButton *MenuDuzenKopyala = nullptr;
    QToolButton *MenuDuzenYapistir = nullptr;
    QToolButton *MenuDuzenTumunuSec = nullptr;
    QToolButton *MenuAltGeriAl = nullptr;
    QToolButton *MenuAltIleriAl = nullptr;
    QFontComboBox *MenuFontListe = nullptr;
    QComboBox *MenuFontBoyut = nullptr;
    QToolButton *MenuBUIBold = nullptr;
    QToolButton *MenuBUIItalik = nullptr;
    QToolButton *MenuBUIAltCizgi = nullptr;
    QToolButton *MenuHizalaSol = nullptr;
    QToolButton *MenuHizalaOrta = nullptr;
    QToolButton *MenuHizalaSag = nullptr;
    QToolButton *MenuHizalaGenis = nullptr;
    ColorGridPicker *MenuRenkYazi = nullptr;
    ColorGridPicker *MenuRenkFirca = nullptr;
    QToolButton *MenuDigerBicimBaslik = nullptr;
    QToolButton *MenuDigerBicimTemizle = nullptr;
    ColorGridPicker *MenuSayfaRenkYazi = nullptr;
    ColorGridPicker *MenuSayfaRenkZemin = nullptr;
    QComboBox *MenuDigerAralik = nullptr;
    QToolButton *MenuBelgeBuyukHarfler = nullptr;
    QToolButton *MenuBelgeMarjin = nullptr;
    QToolButton *MenuBelgeRtl = nullptr;
    QToolButton *MenuKelimeBilgi = nullptr;
    QToolButton *EditorOlcekYuzde = nullptr;
    QSlider *EditorOlcek = nullptr;
    QMenu *PopMenu = nullptr;

    bool EditorStilGuncelleniyor = false;

Q_SIGNALS:
    // Opening or New emptied the document (FromFile: it was an open); the window resets its
    // rundown state and empties its story list.
    void DocumentCleared(bool FromFile);
    // A document was opened: the window rebuilds its story list.
    void DocumentOpened();
    // The window title changed (open, new, save as).
    void TitleChanged(const QString &Title);
    // A page colour or a document toggle changed the style sheet: with live update on, the window
    // pushes the style to the engine.
    void PageStyleChanged();
    // The page background changed (with live update on, the window sends it to the engine).
    void PageBackgroundChanged(quint32 Color);
    // Margins or direction changed: the window sends the margin and the pointer side.
    void PointerSideChanged();
    // The open and save flows want the main window in front (a file handed over from outside).
    void BringToFront();
    // A line for the window's status bar while a long task runs; empty when it is over.
    void StatusText(const QString &Text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolbars();
    void BuildPopMenu();
    // Merges Format into the selection (or the caret's format).
    void MergeCharFormat(const QTextCharFormat &format);
    // The same, then the editor takes the focus back from the toolbar.
    void ApplyCharFormat(const QTextCharFormat &format);
    void ToggleCharFormat(int property);
    void SetAlignment(Qt::Alignment alignment);
    void ClearSelectionFormatting(QTextCursor cursor);
    struct FormatChange
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    // Sets the formats (one undo step), after they were all worked out: a change splits and
    // merges fragments under a loop that walks them.
    void ApplyChanges(const QList<FormatChange> &changes);
    void ClearHeader(const QString &id);
    void Paste(TYapistirBicim mode);
    void ShowZoomBar();
    // Reads the file for the editor on a worker thread while the window goes on answering (a
    // busy cursor and "Opening <name>..." once it takes longer than half a second).
    std::shared_ptr<OpenedDocument> ReadWhileAnswering(const QString &Dosya);
    void Fail(const QString &text);
    // Asks when the document is modified: 0 when it is not, else Yes, No or Cancel.
    int AskSaveChanges();

    TAyarStudio &m_ayar;
    TAyarDurum &m_durum;
    std::unique_ptr<EditorDialogs> m_dialogs;
    DocumentImport m_import;
    QString m_currentFile;
    bool m_opening = false; // a file is being read: a second open waits for nothing, it is dropped
    QList<QAction *> m_shortcuts;
    QLayout *m_lowerRow = nullptr; // the lower tool bar's wrapping row
    QPointer<QWidget> m_shortcutTarget;
};

} // namespace studio
