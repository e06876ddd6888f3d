/*
 * Builds the toolbars, context menu and shortcuts around one ScriptEditor and carries out their
 * commands. A file is read by openDocument on a worker thread while a nested event loop keeps the
 * window painting, and replaces the editor's document only after the size and length checks. Page
 * colours, toggles and settings are gathered by EditorStilAyarla into one style sheet, while text
 * formats are merged through cursors. The way back is SyncToolbarWithTextStyle, which shows the
 * caret's format in the controls under a flag that keeps the font handlers quiet. Questions go
 * through m_dialogs, and signals tell the rest of the window what changed.
 */
#include "editorpane.h"

#include "flowrow.h"

#include "colorgridpicker.h"
#include "documentfile.h"
#include "documentopen.h"
#include "editorrules.h"
#include "restyle.h"

#include <common/TProYardimci_Dil.h>
#include <common/editorstylesheet.h>
#include <script/HtmlEditorYardimci.h>
#include <script/element.h>

#include <tessaris/HtmlYardimci.h>
#include <tessaris/shell.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace studio {

namespace {

// Where the save dialogs open: the current file's folder, else the user's documents (their
// home when they have no documents folder).
QString SaveDialogFolder(const QString &currentFile)
{
    if (!currentFile.isEmpty()) {
        const QFileInfo file(currentFile);
        // A folder that has been removed since the file was opened falls through to the documents
        // folder.
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The hint doubles as the accessible name because the face may be a single letter: the button "B"
// is announced as "Bold". Placing the button in a row and connecting it is left to the caller.
QToolButton *Button(QWidget *parent, const QString &text, const QString &hint,
                    bool checkable = false)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint.isEmpty() ? text : hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

// The English text is read as UTF-8, so it may hold characters outside Latin-1; the key may not.
QString Dil(const char *key, const char *english)
{
    return TProYardimci::Dil(QString::fromLatin1(key), QString::fromUtf8(english));
}

// The colour of a brush property as alpha, red, green, blue; 0 when the format sets none.
quint32 BrushColour(const QTextCharFormat &f, int property)
{
    if (!f.hasProperty(property))
        return 0;
    const QBrush brush = f.brushProperty(property);
    // An empty brush still reports a colour, opaque black by default, so without this test it
    // would show as black instead of as no colour.
    if (brush.style() == Qt::NoBrush)
        return 0;
    return brush.color().rgba();
}

} // namespace

// The order matters: BuildToolbars connects its buttons to Editor and reads its zoom, so the
// editor comes first, and the layout and the context menu need the panels and PopMenu that the two
// build calls make.
EditorPane::EditorPane(TAyarStudio &Ayar, TAyarDurum &AyarDurum, QWidget *parent)
    : QWidget(parent)
    , m_ayar(Ayar)
    , m_durum(AyarDurum)
    , m_dialogs(std::make_unique<EditorDialogs>())
{
    Editor = new ScriptEditor(this);
    BuildToolbars();
    BuildPopMenu();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelOrtaUst);
    layout->addWidget(PanelOrtaAlt);
    layout->addWidget(Editor, 1);

    Editor->setContextMenu(PopMenu);
    // The result depends on the paste mode that Paste has put into m_durum, not on the HTML alone.
    Editor->setPrepareClipboardText(
        [this](const QString &html) { return EditorPrepareClipboardText(html); });
    connect(Editor, &ScriptEditor::pasteRequested, this, &EditorPane::HtActionPasteExecute);
    connect(Editor, &ScriptEditor::caretMoved, this, &EditorPane::SyncToolbarWithTextStyle);
    connect(Editor, &ScriptEditor::contentsChanged, this, &EditorPane::SyncToolbarWithTextStyle);
    // Moving the slider runs EditorOlcekValueChanged, which calls setZoom in turn. The circle ends
    // because a slider emits valueChanged only when its value really changes.
    connect(Editor, &ScriptEditor::zoomChanged, this, [this](int percent) {
        EditorOlcek->setValue(percent);
        EditorOlcekYuzde->setText(QString::number(percent) + u'%');
    });
    connect(Editor, &ScriptEditor::filesDropped, this, [this](const QStringList &paths) {
        // The first file, when its kind is accepted.
        const QString first = paths.value(0);
        if (!first.isEmpty() && m_import.DosyaUzantiKontrol && m_import.DosyaUzantiKontrol(first))
            EditorDosyaAc_Harici(first);
    });
    // Comes last, as the style sheet is made from the pickers, the line gap box and the toggles.
    EditorStilAyarla();
}

EditorPane::~EditorPane() = default;

// Takes ownership and destroys the dialogs used so far. Null must not be passed: the commands call
// m_dialogs without testing it.
void EditorPane::SetDialogs(std::unique_ptr<EditorDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

// Keeps a copy of the import and hands its RTF converter on to the editor. Two functions may be
// left empty: without DosyaUzantiKontrol dropped files are ignored, and without EditorHtmlDuzelt a
// normal paste keeps its HTML as it came.
void EditorPane::SetImport(const DocumentImport &import)
{
    m_import = import;
    Editor->setRtfToHtml(m_import.RtfToHtml);
}

// Makes the controls, puts them into their rows and connects them in that order. Since the
// connections come after the start values, filling the line gap box or setting the slider here
// does not run a handler on a half-built pane. Editor must exist already.
void EditorPane::BuildToolbars()
{
    PanelOrtaUst = new QWidget(this);
    PanelOrtaUst->setObjectName(QStringLiteral("PanelOrtaUst"));
    // The upper panel has two rows: documents and editing, then the text's format. A row wraps
    // what does not fit the editor's width onto a further line, so the rows never widen the
    // window's centre column and every control stays in view.
    auto *upperLayout = new QVBoxLayout(PanelOrtaUst);
    upperLayout->setContentsMargins(0, 2, 0, 2);
    upperLayout->setSpacing(2);
    auto *upperRow = new QWidget(PanelOrtaUst);
    upperRow->setObjectName(QStringLiteral("MenuBarBelge"));
    auto *upper = new FlowRow(upperRow);
    auto *formatRow = new QWidget(PanelOrtaUst);
    formatRow->setObjectName(QStringLiteral("MenuBarDiger"));
    auto *format = new FlowRow(formatRow);
    upperLayout->addWidget(upperRow);
    upperLayout->addWidget(formatRow);
    PanelOrtaAlt = new QWidget(this);
    PanelOrtaAlt->setObjectName(QStringLiteral("PanelOrtaAlt"));
    auto *lowerLayout = new QHBoxLayout(PanelOrtaAlt);
    lowerLayout->setContentsMargins(0, 2, 0, 2);
    // The lower panel: the page's colours and toggles, the zoom and the window's own tools, in
    // one wrapping row.
    auto *lowerRow = new QWidget(PanelOrtaAlt);
    lowerRow->setObjectName(QStringLiteral("MenuBarAlt"));
    auto *lower = new FlowRow(lowerRow);
    // Kept for AddLowerTool, which adds further tools to this row after construction.
    m_lowerRow = lower;
    lowerLayout->addWidget(lowerRow);

    MenuDosyaYeni = Button(PanelOrtaUst, tr("New"), tr("New"));
    MenuDosyaAc = Button(PanelOrtaUst, tr("Open"), tr("Open file"));
    MenuDosyaKaydet = Button(PanelOrtaUst, tr("Save"), tr("Save"));
    MenuDosyaYeniAdlaKaydet = Button(PanelOrtaUst, tr("Save as"), tr("Save as..."));
    MenuDosyaYazdir = Button(PanelOrtaUst, tr("Print"), tr("Print..."));
    MenuDuzenKes = Button(PanelOrtaUst, tr("Cut"), tr("Cut"));
    MenuDuzenKopyala = Button(PanelOrtaUst, tr("Copy"), tr("Copy"));
    MenuDuzenYapistir = Button(PanelOrtaUst, tr("Paste"), tr("Paste"));
    MenuDuzenTumunuSec = Button(PanelOrtaUst, tr("All"), tr("Select All"));
    MenuAltGeriAl = Button(PanelOrtaUst, tr("Undo"), tr("Undo"));
    MenuAltIleriAl = Button(PanelOrtaUst, tr("Redo"), tr("Redo"));
    MenuFontListe = new QFontComboBox(PanelOrtaUst);
    MenuFontListe->setToolTip(tr("Font Name"));
    MenuFontListe->setAccessibleName(tr("Font Name"));
    // eventFilter takes the arrow, page, Home and End keys from this box so that each one applies
    // a font at once.
    MenuFontListe->installEventFilter(this);
    MenuFontBoyut = new QComboBox(PanelOrtaUst);
    // Editable, so that a size missing from the list can be typed; MenuFontBoyutChange turns the
    // text into a number.
    MenuFontBoyut->setEditable(true);
    for (int size : fontSizes())
        MenuFontBoyut->addItem(QString::number(size));
    MenuFontBoyut->setEditText(QStringLiteral("60"));
    MenuFontBoyut->setToolTip(tr("Font Size"));
    MenuFontBoyut->setAccessibleName(tr("Font Size"));
    MenuBUIBold = Button(PanelOrtaUst, QStringLiteral("B"), tr("Bold"), true);
    MenuBUIItalik = Button(PanelOrtaUst, QStringLiteral("I"), tr("Italic"), true);
    MenuBUIAltCizgi = Button(PanelOrtaUst, QStringLiteral("U"), tr("Underline"), true);
    MenuHizalaSol = Button(PanelOrtaUst, tr("Left"), tr("Align left"), true);
    MenuHizalaOrta = Button(PanelOrtaUst, tr("Centre"), tr("Centre"), true);
    MenuHizalaSag = Button(PanelOrtaUst, tr("Right"), tr("Align right"), true);
    MenuHizalaGenis = Button(PanelOrtaUst, tr("Full"), tr("Full alignment"), true);
    // The start value 0 means no colour, the same value BrushColour gives for a format without a
    // brush.
    MenuRenkYazi = new ColorGridPicker(ColorGridPicker::textColours(), 0, PanelOrtaUst);
    MenuRenkYazi->setToolTip(tr("Text colour"));
    MenuRenkYazi->setAccessibleName(tr("Text colour"));
    MenuRenkFirca = new ColorGridPicker(ColorGridPicker::textColours(), 0, PanelOrtaUst);
    MenuRenkFirca->setToolTip(tr("Background colour"));
    MenuRenkFirca->setAccessibleName(tr("Background colour"));
    MenuDigerBicimBaslik
        = Button(PanelOrtaUst, tr("Header"), tr("Add/remove header (or bookmark)"));
    MenuDigerBicimTemizle = Button(PanelOrtaUst, tr("Clear"), tr("Clear formatting"));
    for (QWidget *w : std::initializer_list<QWidget *> {
             MenuDosyaYeni, MenuDosyaAc, MenuDosyaKaydet, MenuDosyaYeniAdlaKaydet, MenuDosyaYazdir,
             MenuDuzenKes, MenuDuzenKopyala, MenuDuzenYapistir, MenuDuzenTumunuSec, MenuAltGeriAl,
             MenuAltIleriAl})
        upper->addWidget(w);
    // Sized for ten characters and the icon; otherwise the box would be as wide as the longest
    // font name installed.
    MenuFontListe->setMinimumContentsLength(10);
    MenuFontListe->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (QWidget *w : std::initializer_list<QWidget *> {
             MenuFontListe, MenuFontBoyut, MenuBUIBold, MenuBUIItalik, MenuBUIAltCizgi,
             MenuHizalaSol, MenuHizalaOrta, MenuHizalaSag, MenuHizalaGenis, MenuRenkYazi,
             MenuRenkFirca, MenuDigerBicimBaslik, MenuDigerBicimTemizle})
        format->addWidget(w);

    // Colours are written as alpha, red, green, blue, so the page starts with opaque white text on
    // opaque black.
    MenuSayfaRenkYazi
        = new ColorGridPicker(ColorGridPicker::pageColours(), 0xFFFFFFFF, PanelOrtaAlt);
    MenuSayfaRenkYazi->setToolTip(tr("Page text colour"));
    MenuSayfaRenkYazi->setAccessibleName(tr("Page text colour"));
    MenuSayfaRenkZemin
        = new ColorGridPicker(ColorGridPicker::pageColours(), 0xFF000000, PanelOrtaAlt);
    MenuSayfaRenkZemin->setToolTip(tr("Page colour"));
    MenuSayfaRenkZemin->setAccessibleName(tr("Page colour"));
    MenuDigerAralik = new QComboBox(PanelOrtaAlt);
    MenuDigerAralik->addItems(lineGaps());
    MenuDigerAralik->setToolTip(tr("Line gap"));
    MenuDigerAralik->setAccessibleName(tr("Line gap"));
    MenuBelgeBuyukHarfler = Button(PanelOrtaAlt, QStringLiteral("AA"), tr("Capitalize"), true);
    MenuBelgeMarjin = Button(PanelOrtaAlt, tr("Margins"), tr("Safe margins"), true);
    MenuBelgeRtl = Button(PanelOrtaAlt, tr("RTL"), tr("Right-to-Left direction"), true);
    // Set before the button is connected. Hiding the button does not switch the direction off:
    // EditorStilAyarla reads whether it is checked, not whether it can be seen.
    MenuBelgeRtl->setChecked(m_ayar.Editor_RtlAktif);
    MenuBelgeRtl->setVisible(m_ayar.Editor_RtlOpsiyon);
    MenuKelimeBilgi = Button(PanelOrtaAlt, tr("Info"), tr("Show document info"));
    EditorOlcekYuzde = Button(PanelOrtaAlt, QStringLiteral("100%"), tr("Scale"));
    EditorOlcek = new QSlider(Qt::Horizontal, PanelOrtaAlt);
    EditorOlcek->setRange(kZoomMin, kZoomMax);
    EditorOlcek->setSingleStep(kZoomStep);
    EditorOlcek->setPageStep(kZoomStep);
    EditorOlcek->setValue(Editor->zoom());
    EditorOlcek->setToolTip(tr("Scale"));
    EditorOlcek->setAccessibleName(tr("Scale"));
    EditorOlcek->setMaximumWidth(160);
    // The filter turns the wheel into zoom steps and hides the slider when the pointer or the
    // focus leaves it. The one on the percent button shows the slider when the pointer enters.
    EditorOlcek->installEventFilter(this);
    EditorOlcekYuzde->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *> {
             MenuSayfaRenkYazi, MenuSayfaRenkZemin, MenuDigerAralik, MenuBelgeBuyukHarfler,
             MenuBelgeMarjin, MenuBelgeRtl, MenuKelimeBilgi})
        lower->addWidget(w);
    lower->addWidget(EditorOlcekYuzde);
    lower->addWidget(EditorOlcek);

    connect(MenuDosyaYeni, &QToolButton::clicked, this, &EditorPane::MenuDosyaYeniClick);
    connect(MenuDosyaAc, &QToolButton::clicked, this, &EditorPane::MenuDosyaAcClick);
    connect(MenuDosyaKaydet, &QToolButton::clicked, this, &EditorPane::MenuDosyaKaydetClick);
    connect(MenuDosyaYeniAdlaKaydet, &QToolButton::clicked, this,
            &EditorPane::MenuDosyaYeniAdlaKaydetClick);
    connect(MenuDosyaYazdir, &QToolButton::clicked, this, &EditorPane::MenuDosyaYazdirClick);
    connect(MenuDuzenKes, &QToolButton::clicked, Editor, &ScriptEditor::cut);
    connect(MenuDuzenKopyala, &QToolButton::clicked, Editor, &ScriptEditor::copy);
    // Goes through the pane, unlike cut and copy, because the paste mode has to be set around the
    // editor's paste.
    connect(MenuDuzenYapistir, &QToolButton::clicked, this, &EditorPane::HtActionPasteExecute);
    connect(MenuDuzenTumunuSec, &QToolButton::clicked, Editor, &ScriptEditor::selectAll);
    connect(MenuAltGeriAl, &QToolButton::clicked, Editor, &ScriptEditor::undo);
    connect(MenuAltIleriAl, &QToolButton::clicked, Editor, &ScriptEditor::redo);
    // activated is emitted for the user's choice only, so the sync's setCurrentFont does not
    // format the text.
    connect(MenuFontListe, &QFontComboBox::activated, this,
            [this] { MenuFontListeFontNameSelected(MenuFontListe->currentFont().family()); });
    // activated reports a size picked from the list; editingFinished, below, one that was typed
    // and confirmed with Enter or by leaving the box.
    connect(MenuFontBoyut, &QComboBox::activated, this, &EditorPane::MenuFontBoyutChange);
    connect(MenuFontBoyut->lineEdit(), &QLineEdit::editingFinished, this,
            &EditorPane::MenuFontBoyutChange);
    // clicked rather than toggled, here and for the other checkable buttons: the sync calls
    // setChecked, which emits toggled but not clicked, so showing a format never applies it.
    connect(MenuBUIBold, &QToolButton::clicked, this,
            [this] { ToggleCharFormat(QTextFormat::FontWeight); });
    connect(MenuBUIItalik, &QToolButton::clicked, this,
            [this] { ToggleCharFormat(QTextFormat::FontItalic); });
    connect(MenuBUIAltCizgi, &QToolButton::clicked, this,
            [this] { ToggleCharFormat(QTextFormat::FontUnderline); });
    connect(MenuHizalaSol, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignLeft); });
    connect(MenuHizalaOrta, &QToolButton::clicked, this,
            [this] { SetAlignment(Qt::AlignHCenter); });
    connect(MenuHizalaSag, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignRight); });
    connect(MenuHizalaGenis, &QToolButton::clicked, this,
            [this] { SetAlignment(Qt::AlignJustify); });
    connect(MenuRenkYazi, &ColorGridPicker::colourSelected, this,
            &EditorPane::MenuRenkYaziColorSelected);
    connect(MenuRenkFirca, &ColorGridPicker::colourSelected, this,
            &EditorPane::MenuRenkFircaColorSelected);
    connect(MenuDigerBicimBaslik, &QToolButton::clicked, this,
            &EditorPane::MenuDigerBicimBaslikClick);
    connect(MenuDigerBicimTemizle, &QToolButton::clicked, this,
            &EditorPane::MenuDigerBicimTemizleClick);
    connect(MenuSayfaRenkYazi, &ColorGridPicker::colourSelected, this,
            &EditorPane::MenuSayfaRenkYaziColorSelected);
    connect(MenuSayfaRenkZemin, &ColorGridPicker::colourSelected, this,
            &EditorPane::MenuSayfaRenkZeminColorSelected);
    connect(MenuDigerAralik, &QComboBox::currentIndexChanged, this,
            &EditorPane::MenuDigerAralikChange);
    connect(MenuBelgeBuyukHarfler, &QToolButton::clicked, this,
            &EditorPane::MenuBelgeBuyukHarflerClick);
    connect(MenuBelgeMarjin, &QToolButton::clicked, this, &EditorPane::MenuBelgeMarjinClick);
    connect(MenuBelgeRtl, &QToolButton::clicked, this, &EditorPane::MenuBelgeRtlClick);
    connect(MenuKelimeBilgi, &QToolButton::clicked, this, &EditorPane::MenuKelimeBilgiClick);
    connect(EditorOlcek, &QSlider::valueChanged, this, &EditorPane::EditorOlcekValueChanged);
    // Hidden until the percent button is clicked or pointed at. The click also gives it the focus,
    // so that losing the focus can hide it again.
    EditorOlcek->setVisible(false);
    connect(EditorOlcekYuzde, &QToolButton::clicked, this, [this] {
        ShowZoomBar();
        EditorOlcek->setFocus();
    });

    // The editor's shortcuts that act on the selection.
    const auto shortcut
        = [this](const QKeySequence &keys, std::function<void()> run, const char *name = nullptr) {
              auto *action = new QAction(this);
              if (name)
                  action->setObjectName(QLatin1String(name));
              action->setShortcut(keys);
              // The keys work while the focus is in the widget that holds the action or in one of
              // its children, so ShortcutsOn decides where they are heard.
              action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
              connect(action, &QAction::triggered, this, run);
              m_shortcuts.append(action);
          };
    // Bold, italic and underline are actions named as the window texts know them; the B, I and
    // U buttons show their hints.
    shortcut(
        QKeySequence(Qt::CTRL | Qt::Key_B), [this] { ToggleCharFormat(QTextFormat::FontWeight); },
        "HtActionFontBold");
    shortcut(
        QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ToggleCharFormat(QTextFormat::FontItalic); },
        "HtActionFontItalic");
    shortcut(
        QKeySequence(Qt::CTRL | Qt::Key_U),
        [this] { ToggleCharFormat(QTextFormat::FontUnderline); }, "HtActionFontUnderline");
    // Relies on the order of the calls above: bold, italic and underline were appended first and
    // so sit at 0, 1 and 2. A shortcut added before them would tie the wrong button to an action.
    for (auto [action, button] :
         {std::pair {m_shortcuts.at(0), MenuBUIBold}, std::pair {m_shortcuts.at(1), MenuBUIItalik},
          std::pair {m_shortcuts.at(2), MenuBUIAltCizgi}}) {
        // The button follows the action from here on: when the action's tool tip is replaced, by a
        // translation for example, changed copies the new text to the button.
        action->setToolTip(button->toolTip());
        connect(action, &QAction::changed, button,
                [action, button] { button->setToolTip(action->toolTip()); });
    }
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { SetAlignment(Qt::AlignLeft); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { SetAlignment(Qt::AlignRight); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { SetAlignment(Qt::AlignHCenter); });
    // Raises the indent by one per press. The new value comes from the cursor's own block and goes
    // to each block of the selection: with the cursor in a block at 1, blocks at 0 and 3 become 2
    // as well.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_M), [this] {
        QTextCursor c = Editor->textCursor();
        QTextBlockFormat f;
        f.setIndent(c.blockFormat().indent() + 1);
        c.mergeBlockFormat(f);
    });
    ShortcutsOn(this);
}

// Moves the shortcuts to another widget. They are taken off the former one first, or its part of
// the window would go on answering the keys too. On the first call there is no former target,
// hence the test.
void EditorPane::ShortcutsOn(QWidget *target)
{
    for (QAction *action : std::as_const(m_shortcuts)) {
        if (m_shortcutTarget)
            m_shortcutTarget->removeAction(action);
        target->addAction(action);
    }
    m_shortcutTarget = target;
}

void EditorPane::BuildPopMenu()
{
    // The items carry the names the window texts know them by.
    PopMenu = new QMenu(this);
    PopMenu->addAction(tr("Cut"), Editor, &ScriptEditor::cut)
        ->setObjectName(QStringLiteral("HtActionCut"));
    PopMenu->addAction(tr("Copy"), Editor, &ScriptEditor::copy)
        ->setObjectName(QStringLiteral("HtActionCopy"));
    PopMenu->addAction(tr("Paste"), this, &EditorPane::HtActionPasteExecute)
        ->setObjectName(QStringLiteral("HtActionPaste"));
    PopMenu->addSeparator();
    // This entry and the next differ from the plain Paste only in the mode they hand to Paste.
    PopMenu
        ->addAction(tr("Paste with Source Format"), this, &EditorPane::PopMenuYapistirOrjinalClick)
        ->setObjectName(QStringLiteral("PopMenuYapistirOrjinal"));
    PopMenu->addAction(tr("Paste as Plain Text"), this, &EditorPane::PopMenuYapistirTemizClick)
        ->setObjectName(QStringLiteral("PopMenuYapistirTemiz"));
    PopMenu->addSeparator();
    PopMenu->addAction(tr("Print..."), this, &EditorPane::MenuDosyaYazdirClick)
        ->setObjectName(QStringLiteral("PopMenuPrint"));
    PopMenu->addAction(tr("Export to PDF..."), this, &EditorPane::PopMenuPrintPdfClick)
        ->setObjectName(QStringLiteral("PopMenuPrintPdf"));
}

// Applies the collected formats as one undo step. setCharFormat replaces a format whole where a
// merge would not, so properties that were cleared really disappear. Only formats change, never
// the text, so the positions of the later entries stay right.
void EditorPane::ApplyChanges(const QList<FormatChange> &changes)
{
    QTextCursor edit(Editor->document());
    edit.beginEditBlock();
    for (const FormatChange &c : changes) {
        edit.setPosition(c.from);
        edit.setPosition(c.to, QTextCursor::KeepAnchor);
        edit.setCharFormat(c.format);
    }
    edit.endEditBlock();
}

// ---- documents -------------------------------------------------------------------------------

void EditorPane::Fail(const QString &text)
{
    m_dialogs->showError(this, text);
}

void EditorPane::SaveFailed(const QString &why)
{
    Fail(Dil("Studio.Main_FileCannotSave", "The file could not be saved!")
         + QStringLiteral("\r\n\r\n") + why);
}

// Runs openDocument on a pool thread and returns its result once finished, as a plain call would,
// but keeps an event loop turning meanwhile. Other code of the main thread can therefore run
// before this returns; m_opening in EditorDosyaAc keeps a second file from being opened then.
std::shared_ptr<OpenedDocument> EditorPane::ReadWhileAnswering(const QString &Dosya)
{
    OpenRequest request;
    request.path = Dosya;
    // Filled by position in the order of OpenImport's fields. The last four have the same type, so
    // swapping two of them would compile and send a file to the wrong converter.
    request.import
        = {m_import.EditorHtmlDuzelt, m_import.Rtf, m_import.Docx, m_import.Pptx, m_import.PdfText};
    request.style = Editor->scriptStyle();
    request.width = Editor->layoutWidth();
    request.fullWidth = Editor->fullWidth();
    // The worker hands the finished document over to the pane's own thread, where the editor can
    // take it.
    request.owner = thread();
    QFutureWatcher<std::shared_ptr<OpenedDocument>> watcher;
    QEventLoop loop;
    // Connected before the future is set, so that a very quick read cannot finish unnoticed and
    // leave the loop waiting.
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer busy;
    busy.setSingleShot(true);
    bool shown = false;
    // Runs only when reading takes longer than the 500 ms set below, so that a file that opens
    // quickly causes no flicker of the cursor or the status text.
    connect(&busy, &QTimer::timeout, this, [&] {
        shown = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        Q_EMIT StatusText(Dil("Studio.Main_FileOpening", "Opening %s...")
                              .replace(QStringLiteral("%s"), QFileInfo(Dosya).fileName()));
    });
    busy.start(500);
    // The request is copied into the task, so the worker shares no variable of this function. The
    // result travels in a shared_ptr because OpenedDocument owns its document through a unique_ptr
    // and cannot be copied, while result() returns a copy.
    watcher.setFuture(QtConcurrent::run(
        [request] { return std::make_shared<OpenedDocument>(openDocument(request)); }));
    // Paints, the window manager's pings and the program's own timers go on; what the user
    // types or clicks waits for the document.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    busy.stop();
    // Override cursors form a stack, so one is restored only when the timer has set one. The empty
    // status text takes the message away again.
    if (shown) {
        QApplication::restoreOverrideCursor();
        Q_EMIT StatusText(QString());
    }
    return watcher.result();
}

// Opens a file without asking about unsaved changes; the callers have done that. False means the
// file was refused as too big or too long and the editor keeps its document. True covers the rest,
// including a read error that was already shown and a call made while another file is opening.
bool EditorPane::EditorDosyaAc(const QString &Dosya)
{
    // The nested loop in ReadWhileAnswering can deliver another request to open a file. It ends
    // here, before it can touch the document the first one is about to replace.
    if (m_opening)
        return true;
    // Two answers in one: a failed result means the size could not be told, with the reason in
    // error(), and only a good result holds the yes or no read below.
    const tessaris::Result<bool> tooBig = documentTooBig(Dosya);
    if (!tooBig) {
        Fail(tooBig.error());
        return true;
    }
    // The 100 is only the number shown; documentTooBig decides on the limit, so the two have to be
    // changed together.
    const QString lessThan = Dil("Studio.Main_FileLessThan", "File size must be less than %d MB.")
                                 .replace(QStringLiteral("%d"), QStringLiteral("100"));
    if (*tooBig) {
        m_dialogs->inform(this,
                          Dil("Studio.Main_FileTooBig", "File too big!")
                              + QStringLiteral("\r\n\r\n") + lessThan);
        return false;
    }
    m_opening = true;
    const std::shared_ptr<OpenedDocument> opened = ReadWhileAnswering(Dosya);
    m_opening = false;
    if (opened->tooTall) {
        // Refused before anything changed: the editor keeps its document.
        m_dialogs->inform(this,
                          Dil("Studio.Main_FileTooLong", "The document is too long!")
                              + QStringLiteral("\r\n\r\n")
                              + Dil("Studio.Main_FileTooLongFor",
                                    "The editor holds scripts of up to 16 MB of text in up to "
                                    "524,288 paragraphs."));
        return false;
    }
    // From here on the old document is given up. The argument says whether a file is being opened
    // (true) or a new script begun (false). Should the read have failed, the editor is left empty,
    // with no current file and marked as modified.
    Q_EMIT DocumentCleared(true);
    Editor->setScriptHtml(QString());
    m_currentFile.clear();
    Editor->setModified(true);

    if (opened->document) {
        Editor->takeDocument(std::move(opened->document));
        // An import is no file of the studio's own: Save asks where. New story ids are a change
        // of the document.
        if (opened->keepsPath)
            m_currentFile = Dosya;
        // Only a file of the studio's own whose story ids all stood opens unmodified. The flag is
        // set after takeDocument, so it is the last word on the new document.
        Editor->setModified(!opened->keepsPath || opened->newIds);
    } else if (documentKind(Dosya) == DocumentKind::Pptx) {
        // The reason may be empty for this kind, so a fixed text is shown in place of
        // opened->error.
        m_dialogs->inform(this, Dil("Studio.Main_FileCannotOpen", "The file could not be opened!"));
    } else {
        Fail(opened->error);
    }
    // The style sheet is set again for the new document before the signals go out, so listeners
    // find the text styled and m_currentFile settled.
    EditorStilAyarla();
    Q_EMIT DocumentOpened();
    Q_EMIT TitleChanged(EkranBaslik());
    return true;
}

// Entry for files that do not come from the Open command, such as a drop on the editor. The
// question about unsaved changes comes before the test of the path; a folder or a missing file
// then ends here with the document untouched.
void EditorPane::EditorDosyaAc_Harici(const QString &Dosya)
{
    Q_EMIT BringToFront();
    if (!EditorDosyaDegistiKontrol() || !QFileInfo(Dosya).isFile())
        return;
    EditorDosyaAc(Dosya);
}

// Returns 0 for an unmodified document. That equals none of Yes, No and Cancel, so the callers go
// on without saving.
int EditorPane::AskSaveChanges()
{
    if (!Editor->isModified())
        return 0;
    return m_dialogs->askYesNoCancel(this, Dil("Studio.Main_EditorSaveChanges", "Save changes?"));
}

// True when the current document may be given up: it is unmodified, the user chose No, or chose
// Yes and the save succeeded. A save that fails or is cancelled gives false, so the text is not
// lost.
bool EditorPane::EditorDosyaDegistiKontrol()
{
    const int answer = AskSaveChanges();
    if (answer == QMessageBox::Cancel)
        return false;
    return answer != QMessageBox::Yes || MenuDosyaKaydetClick();
}

// Empties the editor without asking, so EditorDosyaDegistiKontrol must have agreed first. The
// modified flag is cleared after the content is replaced, which makes the empty script count as
// unchanged.
void EditorPane::EditorDosyaYeni()
{
    Q_EMIT DocumentCleared(false);
    Editor->setScriptHtml(QString());
    m_currentFile.clear();
    Editor->setModified(false);
    Q_EMIT TitleChanged(EkranBaslik());
}

// Only the name is shown, without its folder: "Quillon Studio - news.quillon".
QString EditorPane::EkranBaslik() const
{
    if (m_currentFile.isEmpty())
        return QStringLiteral("Quillon Studio");
    return QStringLiteral("Quillon Studio - ") + QFileInfo(m_currentFile).fileName();
}

void EditorPane::MenuDosyaYeniClick()
{
    if (EditorDosyaDegistiKontrol())
        EditorDosyaYeni();
}

// Does by hand what EditorDosyaDegistiKontrol does in one go, because the file dialog stands
// between the question and the save. Cancelling that dialog therefore leaves the script unsaved
// even after a Yes.
void EditorPane::MenuDosyaAcClick()
{
    // The question first, the save (on Yes) after the file was chosen.
    const int answer = AskSaveChanges();
    if (answer == QMessageBox::Cancel)
        return;
    const QString file = m_dialogs->openFileName(this);
    if (file.isEmpty())
        return;
    // A failed or cancelled save stops the opening, or the changes the user wanted to keep would
    // be replaced.
    if (answer == QMessageBox::Yes && !MenuDosyaKaydetClick())
        return;
    EditorDosyaAc(file);
}

// Becomes Save As when there is no current file or its folder no longer exists. True is returned
// only after the file was written; the callers rely on that before they drop the document.
bool EditorPane::MenuDosyaKaydetClick()
{
    if (m_currentFile.isEmpty() || !QFileInfo(m_currentFile).absoluteDir().exists())
        return MenuDosyaYeniAdlaKaydetClick();
    const tessaris::Result<> saved = writeQuillonFile(m_currentFile, Editor->scriptHtml());
    if (!saved) {
        SaveFailed(saved.error());
        return false;
    }
    Editor->setModified(false);
    return true;
}

// The path, the modified flag and the title change only once the file is written, so a failed save
// leaves the earlier file current and the changes still marked.
bool EditorPane::MenuDosyaYeniAdlaKaydetClick()
{
    const QString file = m_dialogs->saveFileName(this, false, SaveDialogFolder(m_currentFile));
    if (file.isEmpty())
        return false;
    const tessaris::Result<> saved = writeQuillonFile(file, Editor->scriptHtml());
    if (!saved) {
        SaveFailed(saved.error());
        return false;
    }
    m_currentFile = file;
    Editor->setModified(false);
    Q_EMIT TitleChanged(EkranBaslik());
    return true;
}

// Prints from a file: the script is written to the work folder, read back and built into a
// document of its own by paperDocument. The editor's document, with its colours and layout, takes
// no part. The paper document is freed on return, after the print dialog and the printing are
// over.
void EditorPane::MenuDosyaYazdirClick()
{
    const tessaris::Result<QString> file
        = writePrintFile(m_ayar.DizinCalisma, Editor->scriptHtml());
    if (!file) {
        SaveFailed(file.error());
        return;
    }
    const tessaris::Result<QString> html = readDocumentText(*file, true);
    if (!html)
        return;
    const std::unique_ptr<QTextDocument> doc = paperDocument(*html);
    m_dialogs->print(this, doc.get());
}

// An export is not a save: neither the current file nor the modified flag changes, so the script
// is still asked about later.
void EditorPane::PopMenuPrintPdfClick()
{
    const QString file = m_dialogs->saveFileName(this, true, SaveDialogFolder(m_currentFile));
    if (file.isEmpty())
        return;
    const tessaris::Result<> written = exportPdf(file, Editor->scriptHtml());
    if (!written) {
        SaveFailed(written.error());
        return;
    }
    ShowFileInExplorer(file);
}

// ---- paste -----------------------------------------------------------------------------------

void EditorPane::Paste(TYapistirBicim mode)
{
    // The mode is shared state: EditorPrepareClipboardText reads it when the editor converts the
    // clipboard during the paste call.
    m_durum.YapistirBicim = mode;
    Editor->paste(mode != TYapistirBicim::Temiz);
    // Back to the default at once, so that text the editor prepares outside this function is
    // treated as a normal paste.
    m_durum.YapistirBicim = TYapistirBicim::Normal;
}

void EditorPane::HtActionPasteExecute()
{
    Paste(TYapistirBicim::Normal);
}

void EditorPane::PopMenuYapistirOrjinalClick()
{
    Paste(TYapistirBicim::Orjinal);
}

void EditorPane::PopMenuYapistirTemizClick()
{
    Paste(TYapistirBicim::Temiz);
}

// Turns the clipboard's HTML into what is pasted, by the mode Paste has set: cleaned by the
// import, reduced to its text, or passed through unchanged.
QString EditorPane::EditorPrepareClipboardText(const QString &Html)
{
    switch (m_durum.YapistirBicim) {
    case TYapistirBicim::Normal:
        return m_import.EditorHtmlDuzelt ? m_import.EditorHtmlDuzelt(Html) : Html;
    case TYapistirBicim::Temiz: {
        // The text as typed: escaped, each line break a <br>.
        QString text = HtmlToPlainText(Html);
        // One closing line break is dropped, so "one\r\ntwo\r\n" is pasted as two lines without an
        // empty one after them.
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        // The <br> tags carry the line breaks now, so the CR LF pairs left in the HTML are taken
        // out.
        return plainTextToHtml(text).remove(QStringLiteral("\r\n"));
    }
    case TYapistirBicim::Orjinal:
        break;
    }
    return Html;
}

// ---- style -----------------------------------------------------------------------------------

quint32 EditorPane::PageBackground() const
{
    return MenuSayfaRenkZemin->selectedColour();
}

quint32 EditorPane::PageText() const
{
    return MenuSayfaRenkYazi->selectedColour();
}

// Changes only whether the button can be seen. A direction already switched on stays in the style
// sheet.
void EditorPane::SetRtlOffered(bool offered)
{
    MenuBelgeRtl->setVisible(offered);
}

// Builds the whole style sheet anew from the lower panel and the settings. The controls hold the
// page's state themselves, so a handler that changes one only has to call this afterwards, and a
// new page option needs its line here to have an effect.
void EditorPane::EditorStilAyarla()
{
    EditorStyleArgs args;
    args.Background = PageBackground();
    args.TextColor = PageText();
    args.FontFamily = m_ayar.Editor_DefaultFont;
    args.FontSize = m_ayar.Editor_DefaultFontSize;
    args.HeaderScale = m_ayar.Editor_BaslikOran;
    args.TextAlign = m_ayar.Editor_DefaultFontAlign;
    args.LineHeight = MenuDigerAralik->currentText();
    args.Rtl = MenuBelgeRtl->isChecked();
    args.Uppercase = MenuBelgeBuyukHarfler->isChecked();
    args.Margins = MenuBelgeMarjin->isChecked();
    args.WordWrap = m_ayar.Editor_KelimeBol;
    args.CcColoured = m_ayar.INews_CCRenkli;
    args.Margin = m_ayar.Editor_DefaultMarjin;
    // A setting of 0 or less leaves DefaultFontSize at the value EditorStyleArgs starts with.
    if (m_ayar.Editor_DefaultFontSize > 0)
        args.DefaultFontSize = m_ayar.Editor_DefaultFontSize;
    Editor->setStyleSheetText(EditorStyleSheetText(args));
}

// Shows the format at the caret in the upper panel, after each caret move and content change. The
// flag is up for the whole function; MenuFontBoyutChange and MenuFontListeFontNameSelected return
// at once while it is, so showing a font does not write it into the text.
void EditorPane::SyncToolbarWithTextStyle()
{
    EditorStilGuncelleniyor = true;
    const QTextCursor cursor = Editor->textCursor();
    const QTextCharFormat f = cursor.charFormat();
    const script::ScriptStyle &style = Editor->scriptStyle();
    const QStringList families = f.fontFamilies().toStringList();
    // Text without a family of its own is shown with the one the page style gives it; the pixel
    // size below falls back in the same way.
    const QString family = families.isEmpty() ? style.font().family() : families.first();
    if (MenuFontListe->currentFont().family() != family)
        MenuFontListe->setCurrentFont(QFont(family));
    const qreal px = f.hasProperty(QTextFormat::FontPixelSize)
        ? f.intProperty(QTextFormat::FontPixelSize)
        : style.fontPx();
    // Whole pixels are shown, so a style size of 59.6 reads "60". The box is written only when its
    // text differs, because setting the text moves the cursor in the box to the end.
    const QString size = QString::number(qRound(px));
    if (MenuFontBoyut->currentText() != size)
        MenuFontBoyut->setEditText(size);
    // Bold and anything heavier light the button; a semi-bold weight does not. ToggleCharFormat
    // uses the same limit, so button and command agree.
    MenuBUIBold->setChecked(f.fontWeight() >= QFont::Bold);
    MenuBUIItalik->setChecked(f.fontItalic());
    MenuBUIAltCizgi->setChecked(f.fontUnderline());
    const Qt::Alignment a = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Left is the answer when none of the other three is set, which covers blocks that carry no
    // alignment at all.
    MenuHizalaSol->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)));
    MenuHizalaSag->setChecked(bool(a & Qt::AlignRight));
    MenuHizalaOrta->setChecked(bool(a & Qt::AlignHCenter));
    MenuHizalaGenis->setChecked(bool(a & Qt::AlignJustify));
    SelectPickerColor(MenuRenkYazi, BrushColour(f, QTextFormat::ForegroundBrush));
    SelectPickerColor(MenuRenkFirca, BrushColour(f, QTextFormat::BackgroundBrush));
    EditorStilGuncelleniyor = false;
}

void EditorPane::SelectPickerColor(ColorGridPicker *Picker, quint32 Color)
{
    Picker->selectColour(Color);
}

// textCursor returns a copy. Without a selection the merged format is held by that cursor for the
// text typed next, so the cursor has to be given back to the editor to take effect.
void EditorPane::MergeCharFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = Editor->textCursor();
    cursor.mergeCharFormat(format);
    Editor->setTextCursor(cursor);
}

// As MergeCharFormat, but returns the focus to the script so that the user can type on.
void EditorPane::ApplyCharFormat(const QTextCharFormat &format)
{
    MergeCharFormat(format);
    Editor->setFocus();
}

// The format at the cursor decides for the whole selection: if it is bold there, the selection
// becomes normal throughout, otherwise bold throughout. Any property other than weight and italic
// is handled as underline.
void EditorPane::ToggleCharFormat(int property)
{
    const QTextCharFormat current = Editor->textCursor().charFormat();
    QTextCharFormat f;
    switch (property) {
    case QTextFormat::FontWeight:
        f.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        break;
    case QTextFormat::FontItalic:
        f.setFontItalic(!current.fontItalic());
        break;
    default:
        f.setFontUnderline(!current.fontUnderline());
        break;
    }
    ApplyCharFormat(f);
    // The click has already flipped the checkable button; this sets it to the format the text
    // really has.
    SyncToolbarWithTextStyle();
}

// Merges the alignment alone, so the blocks keep their other properties. The four buttons are not
// in an exclusive group; the sync is what unchecks the other three.
void EditorPane::SetAlignment(Qt::Alignment alignment)
{
    QTextCursor cursor = Editor->textCursor();
    QTextBlockFormat f;
    f.setAlignment(alignment);
    cursor.mergeBlockFormat(f);
    SyncToolbarWithTextStyle();
}

void EditorPane::MenuRenkYaziColorSelected(quint32 Color)
{
    if (Color != 0) {
        QTextCharFormat f;
        f.setForeground(QColor::fromRgba(Color));
        ApplyCharFormat(f);
        return;
    }
    // No colour: the text takes the page's text colour again, in the selection or else in the
    // whole block that holds the caret.
    QTextCursor cursor = Editor->textCursor();
    if (!cursor.hasSelection()) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    // The selection's ends in document order, whichever way it was made.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QList<FormatChange> changes;
    // Visits the blocks from the one holding the start up to the last that begins at or before the
    // end, and cuts each fragment to the selection: with 10 to 20 selected, a fragment at 15 of
    // length 12 gives 15 to 20.
    for (QTextBlock b = Editor->document()->findBlock(start); b.isValid() && b.position() <= end;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int from = qMax(start, fr.position());
            const int to = qMin(end, fr.position() + fr.length());
            if (from >= to || !fr.charFormat().hasProperty(QTextFormat::ForegroundBrush))
                continue;
            // A merge can add or change properties but not remove one, so the full format is
            // copied, stripped of its colour and set whole by ApplyChanges.
            QTextCharFormat f = fr.charFormat();
            f.clearProperty(QTextFormat::ForegroundBrush);
            changes.append({from, to, f});
        }
    }
    // Applied only after the walk, because setting formats splits and joins the fragments the
    // iterators stand on.
    ApplyChanges(changes);
}

// The colour 0 needs no case of its own here: it sets a fully transparent brush, which BrushColour
// reads back as 0.
void EditorPane::MenuRenkFircaColorSelected(quint32 Color)
{
    QTextCharFormat f;
    f.setBackground(QColor::fromRgba(Color));
    ApplyCharFormat(f);
}

// When collisionColour answers with another background than the present one, the background gives
// way and the chosen text colour stays. Both pickers have to be settled before EditorStilAyarla,
// which reads the colours from them.
void EditorPane::MenuSayfaRenkYaziColorSelected(quint32 Color)
{
    const quint32 background = collisionColour(Color, PageBackground());
    if (background != PageBackground())
        MenuSayfaRenkZemin->selectColour(background);
    EditorStilAyarla();
    Q_EMIT PageStyleChanged();
}

// The mirror of the text colour's handler: here the text colour gives way to the chosen
// background. Listeners that need the page colour itself get it as an argument.
void EditorPane::MenuSayfaRenkZeminColorSelected(quint32 Color)
{
    const quint32 text = collisionColour(Color, PageText());
    if (text != PageText())
        MenuSayfaRenkYazi->selectColour(text);
    EditorStilAyarla();
    Q_EMIT PageStyleChanged();
    Q_EMIT PageBackgroundChanged(Color);
}

void EditorPane::MenuBelgeBuyukHarflerClick()
{
    EditorStilAyarla();
    Q_EMIT PageStyleChanged();
}

// Margins, like the direction below, also affect the side of the pointer, hence the second signal.
void EditorPane::MenuBelgeMarjinClick()
{
    EditorStilAyarla();
    Q_EMIT PageStyleChanged();
    Q_EMIT PointerSideChanged();
}

// Unlike the margins and capitals toggles, this one is written to the settings, from which
// BuildToolbars takes the button's first state.
void EditorPane::MenuBelgeRtlClick()
{
    m_ayar.Editor_RtlAktif = MenuBelgeRtl->isChecked();
    EditorStilAyarla();
    Q_EMIT PageStyleChanged();
    Q_EMIT PointerSideChanged();
}

void EditorPane::MenuDigerAralikChange()
{
    EditorStilAyarla();
    Q_EMIT PageStyleChanged();
}

// Counts in the editor's plain text, so tags do not add to the numbers.
void EditorPane::MenuKelimeBilgiClick()
{
    const TextCount count = countText(Editor->plainText());
    m_dialogs->inform(this,
                      Dil("Studio.Main_TextInfo", "Text info") + QStringLiteral(":\r\n\r\n    ")
                          + QString::number(count.letters) + QStringLiteral("\t ")
                          + Dil("Studio.Main_TextInfoLetters", "letters")
                          + QStringLiteral("\r\n    ") + QString::number(count.words)
                          + QStringLiteral("\t ") + Dil("Studio.Main_TextInfoWords", "words")
                          + QStringLiteral("\r\n"));
}

// Turns the heading with this id back into a paragraph. It runs after the user's late answer, when
// the document may have changed, so the heading is looked up afresh; an empty or unknown id does
// nothing.
void EditorPane::ClearHeader(const QString &id)
{
    const auto headers = HeaderNodes(Editor->document());
    if (!headers || id.isEmpty())
        return;
    for (const script::ScriptNode &h : *headers) {
        if (h.element.attribute(u"id") != id)
            continue;
        // The view is put back where it was, as changing the heading can move it.
        const int top = Editor->scrollTop();
        // This changes the document the list was made from, so the positions of the other entries
        // may no longer fit; the function returns without looking at them.
        headingToParagraph(Editor->document(), h.position, h.length, Editor->scriptStyle());
        Editor->setScrollTop(top);
        return;
    }
}

// With the caret inside an h1 it offers to remove that heading, otherwise it inserts a new one
// titled from the selected text.
void EditorPane::MenuDigerBicimBaslikClick()
{
    QTextCursor cursor = Editor->textCursor();
    if (FindCaretAncestor(cursor, QStringLiteral("h1"))) {
        // The answer comes later: the heading is found again by its id then (a heading without
        // one gets it now), and nothing happens when it is gone.
        EnsureStoryIds(Editor->document());
        const auto heading = FindCaretAncestor(Editor->textCursor(), QStringLiteral("h1"));
        // Should the heading not be found again, the id stays empty and ClearHeader ignores the
        // answer.
        const QString id = heading ? heading->element.attribute(u"id") : QString();
        m_dialogs->askYesNoLater(this, Dil("Studio.Main_DocClearHeader", "Clear header?"),
                                 [this, id](bool yes) {
                                     if (yes)
                                         ClearHeader(id);
                                 });
        return;
    }
    // selectedText marks the end of a paragraph with U+2029 instead of a line feed. A space takes
    // its place, so a title selected across two paragraphs becomes one line with its words apart.
    const QString t = headerTitle(cursor.selectedText().replace(QChar::ParagraphSeparator, u' '));
    const int top = Editor->scrollTop();
    // The title is plain text going into HTML, so it is escaped: a "<" or "&" in it must not be
    // read as markup.
    Editor->insertHtml(QStringLiteral("<br><h1> ") + script::escapeText(t)
                       + QStringLiteral("</h1><br>"));
    Editor->setScrollTop(top);
}

// Gives the text in the selection the format the page style alone would give it. The fragments are
// cut to the selection as in MenuRenkYaziColorSelected, and the changes are again collected first
// and applied as one undo step.
void EditorPane::ClearSelectionFormatting(QTextCursor cursor)
{
    StyleBaselines baselines(Editor->scriptStyle());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QList<FormatChange> changes;
    for (QTextBlock b = Editor->document()->findBlock(start); b.isValid() && b.position() <= end;
         b = b.next()) {
        const QString probe = StyleBaselines::blockProbe(b);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int from = qMax(start, fr.position());
            const int to = qMin(end, fr.position() + fr.length());
            if (from >= to)
                continue;
            const QTextCharFormat own = fr.charFormat();
            // Images and other embedded objects are left alone, because their character format is
            // what holds them, an image's name for instance; a plain text format would destroy
            // them.
            if (own.isImageFormat() || own.objectType() != QTextFormat::NoObject)
                continue;
            // What the style gives this element, with the script's elements kept.
            QTextCharFormat f = baselines.of(probe, StyleBaselines::inlineProbes(own)).character;
            // The property is put back as the fragment had it, or removed when it had none, so the
            // elements of the format computed from the probes cannot slip into the text.
            if (own.hasProperty(script::InlineElements))
                f.setProperty(script::InlineElements, own.property(script::InlineElements));
            else
                f.clearProperty(script::InlineElements);
            changes.append({from, to, f});
        }
    }
    ApplyChanges(changes);
}

// A selection is cleared without a question. With none, the user is asked and the whole document
// is then selected, which stays visible in the editor afterwards.
void EditorPane::MenuDigerBicimTemizleClick()
{
    QTextCursor cursor = Editor->textCursor();
    if (!cursor.hasSelection()) {
        if (!m_dialogs->askYesNo(this, Dil("Studio.Main_DocClearFormat", "Clear all formatting?")))
            return;
        cursor.select(QTextCursor::Document);
        Editor->setTextCursor(cursor);
    }
    ClearSelectionFormatting(cursor);
    SyncToolbarWithTextStyle();
}

// Applies the size in the box, whether picked or typed. The value goes in as a pixel size, the
// property SyncToolbarWithTextStyle reads back.
void EditorPane::MenuFontBoyutChange()
{
    if (EditorStilGuncelleniyor)
        return;
    const QString s = MenuFontBoyut->currentText().trimmed();
    const int n = fontSizeFromText(s);
    QTextCharFormat f;
    f.setProperty(QTextFormat::FontPixelSize, n);
    // Enter in the box goes on in the script; leaving the box (Tab, a click elsewhere) applies
    // the size and leaves the focus where the user took it.
    if (MenuFontBoyut->lineEdit()->hasFocus())
        ApplyCharFormat(f);
    else
        MergeCharFormat(f);
    // Text that is not exactly the number applied is replaced by it, so the box never shows a size
    // the script did not get.
    if (s != QString::number(n))
        MenuFontBoyut->setEditText(QString::number(n));
}

// The name is stored as a list of one family, the form in which the sync reads the caret's font.
void EditorPane::MenuFontListeFontNameSelected(const QString &AFontName)
{
    if (EditorStilGuncelleniyor)
        return;
    QTextCharFormat f;
    f.setFontFamilies({AFontName});
    // The focus stays in the box, so its keys go on choosing fonts.
    MergeCharFormat(f);
}

// Moves through the font list and applies the font reached, ten entries at a time for the page
// keys. Returns true when the key was used; for other keys false lets the box handle them itself.
bool EditorPane::MenuFontListeKeyDown(int Key)
{
    const int last = MenuFontListe->count() - 1;
    int index = MenuFontListe->currentIndex();
    switch (Key) {
    case Qt::Key_PageUp:
        index -= 10;
        break;
    case Qt::Key_PageDown:
        index += 10;
        break;
    case Qt::Key_Up:
        index -= 1;
        break;
    case Qt::Key_Down:
        index += 1;
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = last;
        break;
    default:
        return false;
    }
    // Steps past an end stop there: Page Up from entry 4 gives -6 and so entry 0.
    MenuFontListe->setCurrentIndex(qBound(0, index, last));
    // Called directly, since setting the index from code does not emit activated.
    MenuFontListeFontNameSelected(MenuFontListe->currentFont().family());
    return true;
}

// Rounds the slider to the nearest zoom step before the editor sees the value. If the step were
// 10, 93 would give (93 + 5) / 10 * 10 = 90 and 97 would give 100, by whole-number division.
void EditorPane::EditorOlcekValueChanged(int Value)
{
    const int stepped = qBound(kZoomMin, (Value + kZoomStep / 2) / kZoomStep * kZoomStep, kZoomMax);
    if (stepped != Value) {
        // Setting the rounded value calls this function again, and that call sets the zoom; hence
        // the return.
        EditorOlcek->setValue(stepped);
        return;
    }
    Editor->setZoom(stepped);
    EditorOlcekYuzde->setText(QString::number(stepped) + u'%');
}

void EditorPane::ShowZoomBar()
{
    EditorOlcek->show();
}

// Handles the events of the font box, the zoom slider and the percent button. Returning true keeps
// an event from the widget, so a used font key or a wheel turn does not move the control a second
// time.
bool EditorPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MenuFontListe && event->type() == QEvent::KeyPress)
        return MenuFontListeKeyDown(static_cast<QKeyEvent *>(event)->key());
    if (watched == EditorOlcek) {
        switch (event->type()) {
        case QEvent::Wheel: {
            // Only the direction of the wheel counts: each event is one step, however large its
            // delta. A purely sideways turn has a vertical delta of 0 and changes nothing.
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                EditorOlcek->setValue(zoomStepped(EditorOlcek->value(), delta > 0 ? 1 : -1));
            return true;
        }
        case QEvent::FocusOut:
        case QEvent::Leave:
            // The slider hides as soon as it loses the focus or the pointer, and the event still
            // goes on to the base class.
            EditorOlcek->setVisible(false);
            break;
        default:
            break;
        }
    }
    if (watched == EditorOlcekYuzde && event->type() == QEvent::Enter)
        ShowZoomBar();
    return QWidget::eventFilter(watched, event);
}

} // namespace studio

namespace studio {

// Puts a tool of the window into the row of the page controls and the zoom, so that it wraps with
// them when the editor is narrow.
void EditorPane::AddLowerTool(QWidget *Tool)
{
    m_lowerRow->addWidget(Tool);
}

} // namespace studio
