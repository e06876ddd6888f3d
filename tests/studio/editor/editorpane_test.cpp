/*
 * Drives an EditorPane through its menu handlers, key presses and file opening, then checks the
 * text, the HTML, the questions asked, the window title and the files on disk. Each test builds a
 * Bench, which wires a pane to a settings record, a state record, a temporary folder and scripted
 * dialogs. A test sets the dialogs' answers first, runs a command, then reads what was asked. The
 * settings record is also registered globally while a Bench lives, so two must not overlap. The
 * clipboard belongs to the whole application, so a paste test fills it itself.
 */
#include <studio/editor/colorgridpicker.h>
#include <studio/editor/documentfile.h>
#include <studio/editor/documentopen.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/scripteditor.h>
#include <studio/editor/talllayout.h>

#include <script/HtmlEditorYardimci.h>
#include <script/element.h>

#include <support/filesizelimit.h>
#include <support/ocr.h>
#include <support/tempdir.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace studio;

namespace {

// Answers for the user and records what was asked.
class FakeDialogs : public EditorDialogs
{
public:
    // With No as the default, a test that does not set an answer neither saves nor cancels when
    // asked about changes.
    QMessageBox::StandardButton saveChanges = QMessageBox::No;
    // Answers the blocking askYesNo alone; a question put through askYesNoLater waits in pending
    // whatever this says.
    bool yesNo = true;
    // Empty stands for a cancelled dialog, here and in saveFile.
    QString openFile;
    QString saveFile;
    QStringList asked; // every question and message, in order
    std::function<void(bool)> pending; // the answer of the last question that does not block

    QMessageBox::StandardButton askYesNoCancel(QWidget *, const QString &text) override
    {
        asked.append(text);
        return saveChanges;
    }
    bool askYesNo(QWidget *, const QString &text) override
    {
        asked.append(text);
        return yesNo;
    }
    // Returns at once without answering, so a test can change the document between question and
    // answer. A second question replaces the stored callback, and the first one can then no longer
    // be answered.
    void askYesNoLater(QWidget *, const QString &text, std::function<void(bool)> answer) override
    {
        asked.append(text);
        pending = std::move(answer);
    }
    void inform(QWidget *, const QString &text) override { asked.append(text); }
    void showError(QWidget *, const QString &text) override
    {
        // The prefix lets a test tell an error from a plain message, since inform() records its
        // text bare.
        asked.append(QStringLiteral("error: ") + text);
    }
    QString openFileName(QWidget *) override
    {
        asked.append(QStringLiteral("open dialog"));
        return openFile;
    }
    // The suggested name is ignored. Both kinds of dialog return saveFile, and just the recorded
    // text tells them apart.
    QString saveFileName(QWidget *, bool pdf, const QString &) override
    {
        asked.append(pdf ? QStringLiteral("pdf dialog") : QStringLiteral("save dialog"));
        return saveFile;
    }
    void print(QWidget *, QTextDocument *) override { asked.append(QStringLiteral("print")); }
};

// Everything a test needs around one pane. Member order matters: the pane is built from ayar and
// durum, so they are declared before it and outlive it.
struct Bench
{
    Bench()
    {
        TAyar::SetGlobal(&ayar); // the language lookup reads the record's texts
        // The path ends in a slash. The full disk test expects the print file ~qnprint.htm
        // directly in this folder.
        ayar.DizinCalisma = dir.path() + u'/';
        ayar.Editor_DefaultFontSize = 40;
        ayar.Editor_BaslikOran = 100;
        pane = std::make_unique<EditorPane>(ayar, durum);
        auto fake = std::make_unique<FakeDialogs>();
        // Taken before the move below, which hands the fake to the pane. The pointer is good while
        // the pane keeps these dialogs; a test that sets others must not use it afterwards.
        dialogs = fake.get();
        pane->SetDialogs(std::move(fake));
        DocumentImport import;
        import.EditorHtmlDuzelt = [this](const QString &html) { ++cleanings;
        // The HTML comes back unchanged, so a test sees the pane's own handling, and the counter
        // tells whether cleaning ran.
        return html;
    };
    import.DosyaUzantiKontrol = [](const QString &path) {
        // Any kind documentKind can name is accepted, whether or not this import has a reader for
        // it.
        return documentKind(path) != DocumentKind::Other;
};
pane->SetImport(import);
pane->resize(900, 600);
} // namespace

// Puts the caret or a selection at the first occurrence of text. An index into the plain text
// serves as a document position because a block end counts as one character in both. With "plain
// bold", at("plain", 5) selects 0 to 5 with the caret at 5, and at("lain") sets the caret at 1,
// where charFormat() reads the "p" before it. The text must occur: indexOf gives -1 otherwise,
// which is no valid position.
QTextCursor at(const QString &text, int length = 0)
{
    const int pos = pane->Editor->document()->toPlainText().indexOf(text);
    QTextCursor c(pane->Editor->document());
    c.setPosition(pos);
    c.setPosition(pos + length, QTextCursor::KeepAnchor);
    pane->Editor->setTextCursor(c);
    return c;
}

// The pane shown, with the studio's 140 px script text.
void showLargeText()
{
    // The new size goes into the record first, because EditorStilAyarla is what brings the pane's
    // style in line with it.
    ayar.Editor_DefaultFontSize = 140;
    pane->EditorStilAyarla();
    pane->show();
    // A failed ASSERT returns from this helper alone, and the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
}

~Bench()
{
    // The pane goes while the global record is still set. Left to member destruction, it would be
    // destroyed after SetGlobal(nullptr), with no record behind the language lookup.
    pane.reset();
    TAyar::SetGlobal(nullptr);
}

// Declared first and so destroyed last, after the pane that works in it.
testsupport::TempDir dir;
TAyarStudio ayar;
TAyarDurum durum;
std::unique_ptr<EditorPane> pane;
// Not owned; the pane holds the object.
FakeDialogs *dialogs = nullptr;
int cleanings = 0;
}
;

// Sends the press and release straight to the widget, whichever one has the focus. To test where
// the focus sends a key, use the window handle instead.
void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, Qt::Key(k), mods);
}

} // namespace

// Plain text must survive as typed: "a<b" is not read as a tag, and "\r\n" becomes one line break.
// The upper-case extension checks that the kind is found whatever the case.
TEST(EditorPane, OpensTextAsTypedWithoutACurrentFile)
{
    Bench b;
    const QString txt = b.dir.write(QStringLiteral("Notes.TXT"), "a<b & c\r\nline two");
    ASSERT_TRUE(b.pane->EditorDosyaAc(txt));
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("a<b & c\nline two"));
    EXPECT_TRUE(b.pane->CurrentFile().isEmpty());
    // Modified from the start, because the text has not been saved as a script anywhere.
    EXPECT_TRUE(b.pane->Editor->isModified());
    EXPECT_EQ(b.pane->EkranBaslik(), QStringLiteral("Quillon Studio"));
    // Save asks where instead of writing editor HTML over the text file.
    b.dialogs->saveFile.clear();
    EXPECT_FALSE(b.pane->MenuDosyaKaydetClick());
    EXPECT_EQ(b.dialogs->asked.last(), QStringLiteral("save dialog"));
    // Byte for byte the same, including the "\r\n" that the editor turned into "\n".
    EXPECT_EQ(testsupport::TempDir::read(txt), QByteArray("a<b & c\r\nline two"));
}

// A .md file takes the same road as a page: its content is read as HTML and passed through the
// cleaner once.
TEST(EditorPane, HtmlIsCleanedAndOpensWithoutACurrentFile)
{
    Bench b;
    for (const char *name : {"page.html", "notes.md"}) {
        SCOPED_TRACE(name);
        // Both names share one bench, so the count starts again for each.
        b.cleanings = 0;
        const QString file = b.dir.write(QString::fromLatin1(name), "<p>Hello <b>you</b></p>");
        ASSERT_TRUE(b.pane->EditorDosyaAc(file));
        EXPECT_EQ(b.cleanings, 1);
        EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("Hello you"));
        EXPECT_TRUE(b.pane->CurrentFile().isEmpty());
    }
}

TEST(EditorPane, QuillonOpensAsTheCurrentFileAndNewClearsIt)
{
    Bench b;
    QStringList titles;
    QObject::connect(b.pane.get(), &EditorPane::TitleChanged,
                     [&](const QString &t) { titles.append(t); });
    // The file starts with the UTF-8 byte order mark, and its heading carries an id. Both have to
    // come through the open and save below.
    const QString file
        = b.dir.write(QStringLiteral("Show.quillon"),
                      "\xEF\xBB\xBF<html><h1 id=\"abcdefghijkl\">{One}</h1><p>text</p></html>");
    ASSERT_TRUE(b.pane->EditorDosyaAc(file));
    EXPECT_EQ(b.pane->CurrentFile(), file);
    EXPECT_FALSE(b.pane->Editor->isModified());
    EXPECT_EQ(titles.last(), QStringLiteral("Quillon Studio - Show.quillon"));
    EXPECT_EQ(HeaderIds(b.pane->Editor->document()), QStringList {"abcdefghijkl"});

    // Typing marks it modified; Save writes the .quillon form back to it.
    b.at(QStringLiteral("text"));
    // The caret stands before "text", so the paragraph becomes "new text", which the saved file
    // must contain.
    QTest::keyClicks(b.pane->Editor->viewport(), QStringLiteral("new "));
    EXPECT_TRUE(b.pane->Editor->isModified());
    ASSERT_TRUE(b.pane->MenuDosyaKaydetClick());
    EXPECT_FALSE(b.pane->Editor->isModified());
    const QByteArray saved = testsupport::TempDir::read(file);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF<html>"));
    EXPECT_TRUE(saved.contains("new text")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("id=\"abcdefghijkl\""));

    // The script was saved just above, so New has no changes to ask about.
    b.pane->MenuDosyaYeniClick();
    EXPECT_EQ(titles.last(), QStringLiteral("Quillon Studio"));
    EXPECT_TRUE(b.pane->CurrentFile().isEmpty());
    EXPECT_TRUE(b.pane->Editor->plainText().isEmpty());
}

// The save dialogs themselves: where they open. Each dialog is read and cancelled.
TEST(EditorPane, SaveDialogsOpenInTheCurrentFilesFolderElseInTheDocuments)
{
    Bench b;
    // The real dialogs replace the fake ones here, so b.dialogs must not be used in this test.
    b.pane->SetDialogs(std::make_unique<EditorDialogs>());
    const QString home = b.dir.filePath(QStringLiteral("home"));
    // The folder has to exist for a dialog to open in it.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Documents")));
    // A home of the test's own, without a configuration that names another documents folder.
    struct Environment
    {
        // Both values are read when restore is constructed, before the variables are changed
        // below.
        QByteArray home = qgetenv("HOME");
        QByteArray config = qgetenv("XDG_CONFIG_HOME");
        // A destructor puts the variables back even when a failed ASSERT leaves the test early.
        // XDG_CONFIG_HOME stays unset if it was unset or empty before.
        ~Environment()
        {
            qputenv("HOME", home);
            if (!config.isEmpty())
                qputenv("XDG_CONFIG_HOME", config);
        }
    } restore;
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    QStringList shown;
    QTimer reader;
    // A save dialog blocks its caller in an event loop of its own, and this timer fires inside
    // that loop. It notes the folder, then rejects the dialog so that the command returns.
    QObject::connect(&reader, &QTimer::timeout, [&shown] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shown << dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    // Has to run before the first command, which would otherwise wait for a user.
    reader.start(20);

    EXPECT_FALSE(b.pane->MenuDosyaYeniAdlaKaydetClick());
    // A folder other than Documents, so the two places cannot be confused in the result.
    const QString file = b.dir.write(QStringLiteral("Shows/Evening.quillon"),
                                     "<html><h1 id=\"abcdefghijkl\">{One}</h1></html>");
    ASSERT_TRUE(b.pane->EditorDosyaAc(file));
    EXPECT_FALSE(b.pane->MenuDosyaYeniAdlaKaydetClick());
    b.pane->PopMenuPrintPdfClick();

    const QString shows = QFileInfo(file).absolutePath();
    // One entry for each command: Documents while no file is current, then the script's folder for
    // Save as and again for the PDF.
    EXPECT_EQ(shown, (QStringList {home + QStringLiteral("/Documents"), shows, shows}));
}

// A refused file must leave the earlier script in place, so the size has to be checked before the
// editor is emptied.
TEST(EditorPane, TooBigAFileLeavesTheDocumentAlone)
{
    Bench b;
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>keep me</p>"));
    const QString big = b.dir.filePath(QStringLiteral("big.txt"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit. Resizing gives the file its length without writing that much data.
    ASSERT_TRUE(f.resize(kLargestDocument + 1));
    f.close();
    EXPECT_FALSE(b.pane->EditorDosyaAc(big));
    EXPECT_EQ(b.dialogs->asked.last(),
              QStringLiteral("File too big!\r\n\r\nFile size must be less than 100 MB."));
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("keep me"));
}

// The folder disappears between open and save, so the current file can no longer be written. Save
// then asks for a place, and the file chosen there becomes the current one.
TEST(EditorPane, SaveFallsBackToSaveAsWhenTheFolderIsGone)
{
    Bench b;
    const QString folder = b.dir.filePath(QStringLiteral("gone"));
    QDir().mkpath(folder);
    const QString file = b.dir.write(QStringLiteral("gone/Show.quillon"), "<p>x</p>");
    ASSERT_TRUE(b.pane->EditorDosyaAc(file));
    QDir(folder).removeRecursively();
    b.dialogs->saveFile = b.dir.filePath(QStringLiteral("Other.quillon"));
    ASSERT_TRUE(b.pane->MenuDosyaKaydetClick());
    EXPECT_EQ(b.dialogs->asked.last(), QStringLiteral("save dialog"));
    EXPECT_EQ(b.pane->CurrentFile(), b.dialogs->saveFile);
    EXPECT_EQ(b.pane->EkranBaslik(), QStringLiteral("Quillon Studio - Other.quillon"));
}

// A full disk: every command that writes a file leaves the earlier file byte for byte, says which
// file and why, and the script stays unsaved.
TEST(EditorPane, AFullDiskNeverReplacesAFile)
{
    // One command that writes, the file it writes to, and how to run it. The result of run is
    // whether the command reports success.
    struct Case
    {
        const char *what;
        const char *file;
        std::function<bool(EditorPane &)> run;
    };
    const Case cases[] = {
        {"save", "Show.quillon", [](EditorPane &p) { return p.MenuDosyaKaydetClick(); }},
        {"save as", "Other.quillon",
         [](EditorPane &p) { return p.MenuDosyaYeniAdlaKaydetClick(); }},
        {"print", "~qnprint.htm",
         [](EditorPane &p) {
             // Printing has no result to pass on, so false stands in to satisfy the shared check;
             // the unchanged file and the error message carry the proof. The PDF case does the
             // same.
             p.MenuDosyaYazdirClick();
             return false;
         }},
        {"export to PDF", "Show.pdf",
         [](EditorPane &p) {
             p.PopMenuPrintPdfClick();
             return false;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh bench for each case, so that files, questions and the modified mark do not carry
        // over.
        Bench b;
        const QString show = b.dir.write(QStringLiteral("Show.quillon"),
                                         "\xEF\xBB\xBF<html><h1 id=\"abcdefghijkl\">{One}</h1>"
                                         "<p>Old words</p></html>");
        ASSERT_TRUE(b.pane->EditorDosyaAc(show));
        // For plain Save this is the script's own file. The other cases get a separate file with
        // earlier content, which must survive just the same.
        const QString path = b.dir.filePath(QString::fromLatin1(c.file));
        if (path != show)
            b.dir.write(QString::fromLatin1(c.file), "earlier file");
        const QByteArray before = testsupport::TempDir::read(path);
        b.at(QStringLiteral("Old words"));
        QString words; // text that no compression makes small
        // The numbers run 0, 7919, 15838 and so on, wrapping at 100003 (the fourteenth is 102947 -
        // 100003 = 2944), so they do not repeat. They make about 70,000 characters, far above the
        // 16384 bytes allowed below. The largest product, 11999 * 7919, still fits an int.
        for (int i = 0; i < 12000; ++i)
            words += QString::number(i * 7919 % 100003) + u' ';
        b.pane->Editor->textCursor().insertText(words);
        // Read by Save as and the PDF export, which ask for a name; plain Save already knows its
        // file.
        b.dialogs->saveFile = path;
        {
            // The limit object lives for this block alone, so the checks after it run without it.
            const testsupport::FileSizeLimit full(16384);
            ASSERT_TRUE(full.set());
            EXPECT_FALSE(c.run(*b.pane));
        }
        EXPECT_EQ(testsupport::TempDir::read(path), before);
        // The message names the target file and ends with the system's own text for a write beyond
        // the size limit.
        EXPECT_EQ(b.dialogs->asked.last(),
                  QStringLiteral("error: The file could not be saved!\r\n\r\n") + path
                      + QStringLiteral(": File too large"));
        EXPECT_TRUE(b.pane->Editor->isModified());
        EXPECT_EQ(b.pane->CurrentFile(), show);
        EXPECT_EQ(b.pane->EkranBaslik(), QStringLiteral("Quillon Studio - Show.quillon"));
        // Hidden files are listed too, so a temporary file left by the failed write would show up.
        QStringList left = QDir(b.dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QString::fromLatin1(c.file));
        // Just the script may remain besides the target. After plain Save the script was the
        // target and is already removed from the list, so mid(1) makes the expected list empty; in
        // the other cases mid(0) keeps "Show.quillon".
        EXPECT_EQ(left, QStringList({"Show.quillon"}).mid(path == show ? 1 : 0));
    }
}

// Goes through the three answers to the question about changes. A command may replace the document
// after No or after a completed save, but not after Cancel or a save that was itself cancelled.
TEST(EditorPane, UnsavedChangesAreNeverLostUnasked)
{
    Bench b;
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>draft</p>"));
    // Set by hand, because the draft comes from setScriptHtml and not from typing.
    b.pane->Editor->setModified(true);
    // Cancel keeps everything.
    b.dialogs->saveChanges = QMessageBox::Cancel;
    b.pane->MenuDosyaYeniClick();
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("draft"));
    // Yes with a cancelled Save as stops the command too.
    b.dialogs->saveChanges = QMessageBox::Yes;
    b.dialogs->saveFile.clear();
    b.pane->MenuDosyaYeniClick();
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("draft"));
    // Open asks first and saves after the pick.
    b.dialogs->asked.clear();
    b.dialogs->openFile = b.dir.write(QStringLiteral("next.txt"), "next");
    b.dialogs->saveFile = b.dir.filePath(QStringLiteral("draft.quillon"));
    b.pane->MenuDosyaAcClick();
    // The order is the point: the draft is not saved until a file to open has been picked, so
    // asking and picking write nothing.
    EXPECT_EQ(b.dialogs->asked, QStringList({"Save changes?", "open dialog", "save dialog"}));
    EXPECT_TRUE(testsupport::TempDir::read(b.dialogs->saveFile).contains("draft"));
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("next"));
    // A file from outside that does not exist is ignored after the question.
    b.dialogs->saveChanges = QMessageBox::No;
    // The text opened from next.txt counts as modified, so a question comes first. After No the
    // missing file still must not empty the editor.
    b.pane->EditorDosyaAc_Harici(b.dir.filePath(QStringLiteral("missing.pdf")));
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("next"));
}

// Here true does not mean that the content was read. A file whose reader is absent or fails still
// replaces the script with an empty, modified document, and the dialogs tell what happened.
TEST(EditorPane, AKindWithoutAReaderReportsItAndLeavesTheEditorEmpty)
{
    Bench b;
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>before</p>"));
    const QString rtf = b.dir.write(QStringLiteral("a.rtf"), "{\\rtf1 hello}");
    EXPECT_TRUE(b.pane->EditorDosyaAc(rtf));
    EXPECT_TRUE(b.dialogs->asked.last().startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(b.pane->Editor->plainText().isEmpty());
    EXPECT_TRUE(b.pane->Editor->isModified());
    // A PPTX that cannot be read: its own message.
    DocumentImport import;
    import.Pptx = [](const QString &)
                      ->tessaris::Result<QString> {
                          // The failure's own text is not shown to the user; the message checked
                          // below is a general one.
                          return tessaris::failure(QStringLiteral("no zip"));
};
import.PdfText = [](const QString &)
                     ->tessaris::Result<QString> {
                         // "a<b" and "\r\n" show whether the text is escaped on its way into the
                         // editor and its line ends turned into single breaks.
                         return QStringLiteral("page one a<b\r\npage two");
}
;
b.pane->SetImport(import);
// The extension picks the reader, and these readers ignore the path, so the content "x" does not
// matter.
EXPECT_TRUE(b.pane->EditorDosyaAc(b.dir.write(QStringLiteral("s.pptx"), "x")));
EXPECT_EQ(b.dialogs->asked.last(), QStringLiteral("The file could not be opened!"));
// PDF text shows as it was written.
EXPECT_TRUE(b.pane->EditorDosyaAc(b.dir.write(QStringLiteral("s.pdf"), "x")));
EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("page one a<b\npage two"));
EXPECT_TRUE(b.pane->CurrentFile().isEmpty());
}

// Each special paste mode holds for one paste and then falls back to Normal. The cleaner's calls
// tell the modes apart: an ordinary paste runs it, the other two do not.
TEST(EditorPane, PasteModesAndTheirResetAfterEveryPaste)
{
    Bench b;
    QStringList seen;
    DocumentImport import;
    import.EditorHtmlDuzelt = [&](const QString &html) { seen.append(QStringLiteral("cleaned"));
    return html;
};
b.pane->SetImport(import);
// Offers the same content as HTML and as text, so the mode alone decides which is used. The
// clipboard takes ownership of the data, hence a new object for each paste.
const auto clip = [] {
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p><b>x&lt;y</b> z</p>"));
    mime->setText(QStringLiteral("x<y z"));
    QApplication::clipboard()->setMimeData(mime);
};
// The bar is a placeholder: the first paste selects and replaces it, and the later ones go in at
// the caret left behind.
b.pane->Editor->setScriptHtml(QStringLiteral("<p>|</p>"));

clip();
b.at(QStringLiteral("|"), 1);
b.pane->PopMenuYapistirTemizClick();
EXPECT_EQ(b.durum.YapistirBicim, TYapistirBicim::Normal);
EXPECT_TRUE(seen.isEmpty());
EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("x<y z"));
EXPECT_FALSE(b.pane->Editor->scriptHtml().contains(QStringLiteral("<b>")));

// The next ordinary paste is cleaned again.
clip();
b.pane->HtActionPasteExecute();
EXPECT_EQ(seen, QStringList {"cleaned"});

clip();
b.pane->PopMenuYapistirOrjinalClick();
// Still one entry, from the ordinary paste before: the original mode hands the HTML over without
// cleaning.
EXPECT_EQ(seen.size(), 1);
EXPECT_EQ(b.durum.YapistirBicim, TYapistirBicim::Normal);
EXPECT_TRUE(b.pane->Editor->scriptHtml().contains(QStringLiteral("x&lt;y")));
}

// A new style has to be applied to the existing document. Reading the script in again would lose
// both the caret and the undo history.
TEST(EditorPane, AStyleChangeKeepsTheCaretAndTheUndoHistory)
{
    Bench b;
    b.pane->Editor->setScriptHtml(
        QStringLiteral("<h1 id=\"abcdefghijkl\">{One}</h1><p>first line</p>"));
    b.at(QStringLiteral("line"));
    QTest::keyClicks(b.pane->Editor->viewport(), QStringLiteral("typed "));
    // "{One}" and its block end take 6 positions and "first " another 6. The 6 typed characters
    // bring the caret to 18, where it must still be after both changes.
    const int caret = b.pane->Editor->textCursor().position();
    ASSERT_TRUE(b.pane->Editor->document()->isUndoAvailable());

    b.pane->MenuSayfaRenkZemin->chooseCell(3); // FF585858
    b.pane->MenuDigerAralik->setCurrentIndex(2); // 1.5
    EXPECT_EQ(b.pane->Editor->textCursor().position(), caret);
    EXPECT_TRUE(b.pane->Editor->styleSheetText().contains(QStringLiteral("#585858")));

    // The restyled document looks as the same script read under the new style.
    const auto fresh = std::unique_ptr<QTextDocument>(b.pane->Editor->document()->clone());
    const QTextBlock heading = b.pane->Editor->document()->begin();
    // A heading is drawn inverted: its band takes the text colour, white, and its letters take the
    // page colour, 585858, as checked below.
    EXPECT_EQ(heading.blockFormat().property(script::BandColor).value<QColor>(),
              QColor(0xFF, 0xFF, 0xFF)); // band in the text colour
    QTextCursor inHeading(heading);
    // One past the start, so that charFormat() reads the heading's first letter.
    inHeading.setPosition(heading.position() + 1);
    EXPECT_EQ(inHeading.charFormat().foreground().color(), QColor(0x58, 0x58, 0x58));
    // Choosing 1.5 is stored in the block as a line height of 150.
    EXPECT_EQ(b.pane->Editor->document()->lastBlock().blockFormat().lineHeight(), 150);

    // Undo still takes the typing back.
    while (b.pane->Editor->document()->isUndoAvailable()
           && b.pane->Editor->plainText().contains(QStringLiteral("typed")))
        b.pane->Editor->undo();
    // The loop above does not count on a number of steps; it stops when the typed word is gone or
    // the history is used up. The rest of the script must be untouched.
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("{One}\nfirst line"));
}

// Text and page must not have the same colour. The one just chosen stays as chosen, and the other
// turns to black or white to stay apart from it.
TEST(EditorPane, PageColoursNeverMeet)
{
    Bench b;
    QList<quint32> sent;
    QObject::connect(b.pane.get(), &EditorPane::PageBackgroundChanged,
                     [&](quint32 c) { sent.append(c); });
    // Text starts white on black: a white page makes the text black.
    b.pane->MenuSayfaRenkZemin->chooseCell(1);
    EXPECT_EQ(b.pane->PageBackground(), 0xFFFFFFFFu);
    EXPECT_EQ(b.pane->PageText(), 0xFF000000u);
    // One signal for one choice: the text turning black in the same step does not send a page
    // colour.
    EXPECT_EQ(sent, QList<quint32> {0xFFFFFFFFu});
    // Dark text equal to the page: the page turns white... it is already; choose it black.
    b.pane->MenuSayfaRenkZemin->chooseCell(0); // black page, text black: text becomes white
    EXPECT_EQ(b.pane->PageText(), 0xFFFFFFFFu);
    b.pane->MenuSayfaRenkYazi->chooseCell(0); // black text on black: the page becomes white
    EXPECT_EQ(b.pane->PageBackground(), 0xFFFFFFFFu);
}

// The answer arrives later than the question, so the heading has to be remembered by something
// other than the caret, and it may have gone by then.
TEST(EditorPane, ClearHeaderActsOnTheHeadingItAskedAbout)
{
    Bench b;
    b.pane->Editor->setScriptHtml(QStringLiteral(
        "<h1 id=\"aaaaaaaaaaaa\">{One}</h1><p>a</p><h1 id=\"bbbbbbbbbbbb\">{Two}</h1><p>b</p>"));
    b.at(QStringLiteral("One"));
    b.pane->MenuDigerBicimBaslikClick();
    ASSERT_TRUE(b.dialogs->pending);
    EXPECT_EQ(b.dialogs->asked.last(), QStringLiteral("Clear header?"));
    // The caret moves on before the answer arrives: the answer still acts on "{One}".
    b.at(QStringLiteral("Two"));
    // Clearing takes away the heading and its id but keeps the words, so "{One}" remains as an
    // ordinary line.
    b.dialogs->pending(true);
    EXPECT_EQ(HeaderIds(b.pane->Editor->document()), QStringList {"bbbbbbbbbbbb"});
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("{One}\na\n{Two}\nb"));
    EXPECT_FALSE(b.pane->Editor->scriptHtml().contains(QStringLiteral("aaaaaaaaaaaa")));

    // A heading deleted before the answer: nothing happens.
    b.at(QStringLiteral("Two"));
    b.pane->MenuDigerBicimBaslikClick();
    QTextCursor all(b.pane->Editor->document());
    all.select(QTextCursor::Document);
    // Replaces the whole document, including the heading the open question is about.
    all.insertText(QStringLiteral("gone"));
    b.dialogs->pending(true);
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("gone"));
    // No leaves it alone.
    b.pane->Editor->setScriptHtml(QStringLiteral("<h1 id=\"cccccccccccc\">{Three}</h1>"));
    b.at(QStringLiteral("Three"));
    b.pane->MenuDigerBicimBaslikClick();
    b.dialogs->pending(false);
    EXPECT_EQ(HeaderIds(b.pane->Editor->document()), QStringList {"cccccccccccc"});
}

// The same command that offers to clear a heading makes one when the caret is in ordinary text.
TEST(EditorPane, MakeHeaderWrapsTheSelectionInBraces)
{
    Bench b;
    struct Case
    {
        QString text;
        QString select;
        QString title;
    };
    // A selection without braces gets them, with a blank before the closing one. Text already in
    // braces stays as it is. With nothing selected an empty "{ }" becomes the title.
    const Case cases[] = {
        {QStringLiteral("Intro"), QStringLiteral("Intro"), QStringLiteral("{Intro }")},
        {QStringLiteral("{Intro}"), QStringLiteral("{Intro}"), QStringLiteral("{Intro}")},
        {QStringLiteral("a<b"), QStringLiteral("a<b"), QStringLiteral("{a<b }")},
        {QStringLiteral("x"), QString(), QStringLiteral("{ }")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Escaped, so that "a<b" arrives as text and not as the start of a tag.
        b.pane->Editor->setScriptHtml(QStringLiteral("<p>") + script::escapeText(c.text)
                                      + QStringLiteral("</p>"));
        if (c.select.isEmpty())
            b.at(c.text);
        else
            b.at(c.select, int(c.select.size()));
        b.pane->MenuDigerBicimBaslikClick();
        const auto headers = HeaderNodes(b.pane->Editor->document());
        ASSERT_TRUE(headers && headers->size() == 1);
        QTextCursor h(b.pane->Editor->document());
        // Selects exactly the range the header list reports, so a wrong position or length shows
        // as a wrong title.
        h.setPosition(headers->first().position);
        h.setPosition(headers->first().position + headers->first().length, QTextCursor::KeepAnchor);
        EXPECT_EQ(h.selectedText().trimmed(), c.title);
    }
}

TEST(EditorPane, WordCountAndClearFormatting)
{
    Bench b;
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>Hello, <b>world</b> 2024!</p>"));
    b.pane->MenuKelimeBilgiClick();
    // Letters here include digits but not blanks or punctuation: "Hello" 5, "world" 5 and "2024" 4
    // make 14.
    EXPECT_EQ(b.dialogs->asked.last(),
              QStringLiteral("Text info:\r\n\r\n    14\t letters\r\n    3\t words\r\n"));

    // A selection is cleared without a question.
    b.dialogs->asked.clear();
    b.at(QStringLiteral("world"), 5);
    b.pane->MenuDigerBicimTemizleClick();
    EXPECT_TRUE(b.dialogs->asked.isEmpty());
    EXPECT_FALSE(b.pane->Editor->scriptHtml().contains(QStringLiteral("font-weight")));
    // No selection asks; No changes nothing.
    b.pane->Editor->setScriptHtml(QStringLiteral("<p><i>it</i></p>"));
    b.at(QStringLiteral("it"));
    b.dialogs->yesNo = false;
    b.pane->MenuDigerBicimTemizleClick();
    EXPECT_EQ(b.dialogs->asked, QStringList {"Clear all formatting?"});
    EXPECT_TRUE(b.pane->Editor->scriptHtml().contains(QStringLiteral("italic")));
    b.dialogs->yesNo = true;
    b.pane->MenuDigerBicimTemizleClick();
    EXPECT_FALSE(b.pane->Editor->scriptHtml().contains(QStringLiteral("italic")));
}

// Whatever is typed into the size box ends as a usable size: no number gives 10, too large a one
// gives 300, and blanks around it are ignored. The box then shows the size applied.
TEST(EditorPane, FontBoxesApplyToTheSelectionAndFollowTheCaret)
{
    Bench b;
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>plain <b>bold</b></p>"));
    struct Case
    {
        const char *typed;
        int px;
        const char *shown;
    };
    for (const Case &c :
         {Case {"abc", 10, "10"}, Case {"999", 300, "300"}, Case {" 40 ", 40, "40"}}) {
        SCOPED_TRACE(c.typed);
        b.at(QStringLiteral("plain"), 5);
        b.pane->MenuFontBoyut->setEditText(QString::fromLatin1(c.typed));
        b.pane->MenuFontBoyutChange();
        EXPECT_EQ(b.pane->MenuFontBoyut->currentText(), QString::fromLatin1(c.shown));
        // The caret goes after the "p", so the format read below is that of the text just resized.
        b.at(QStringLiteral("lain"));
        EXPECT_EQ(b.pane->Editor->textCursor().charFormat().intProperty(QTextFormat::FontPixelSize),
                  c.px);
    }
    // The toolbar follows the caret.
    b.at(QStringLiteral("old"));
    EXPECT_TRUE(b.pane->MenuBUIBold->isChecked());
    b.at(QStringLiteral("lain"));
    EXPECT_FALSE(b.pane->MenuBUIBold->isChecked());
    // 40 is left from the last case of the loop above.
    EXPECT_EQ(b.pane->MenuFontBoyut->currentText(), QStringLiteral("40"));
    // Up on the first font keeps the first font.
    b.pane->MenuFontListe->setCurrentIndex(0);
    b.pane->MenuFontListeKeyDown(Qt::Key_Up);
    EXPECT_EQ(b.pane->MenuFontListe->currentIndex(), 0);
    b.pane->MenuFontListeKeyDown(Qt::Key_End);
    EXPECT_EQ(b.pane->MenuFontListe->currentIndex(), b.pane->MenuFontListe->count() - 1);
}

// Choosing a font applies it to the selection but must not pull the focus into the editor, or the
// second Down would move the caret instead of the list.
TEST(EditorPane, TheFontNameBoxKeepsTheFocusWhileItsKeysChooseFonts)
{
    Bench b;
    b.pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.pane.get()));
    // Two steps down from the first font need at least three in the list.
    ASSERT_GE(b.pane->MenuFontListe->count(), 3);
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>plain words</p>"));
    b.at(QStringLiteral("plain"), 5);
    const int caret = b.pane->Editor->textCursor().position();
    b.pane->MenuFontListe->setCurrentIndex(0);
    b.pane->MenuFontListe->setFocus();
    // Keys as the window system delivers them, to whatever has the focus.
    QTest::keyClick(b.pane->windowHandle(), Qt::Key_Down);
    QTest::keyClick(b.pane->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(b.pane->MenuFontListe->currentIndex(), 2);
    EXPECT_EQ(b.pane->focusWidget(), b.pane->MenuFontListe);
    EXPECT_EQ(b.pane->Editor->textCursor().position(), caret);
    b.at(QStringLiteral("lain"));
    // The third font reached "plain", though the keys went to the box.
    EXPECT_EQ(b.pane->Editor->textCursor().charFormat().fontFamilies().toStringList().value(0),
              b.pane->MenuFontListe->itemText(2));
}

// The keypad keys and the slider share one zoom value, and the percentage label follows it. A step
// at either end of the range leaves the value alone.
TEST(EditorPane, ZoomStepsByFiveBetweenTenAndHundred)
{
    Bench b;
    b.pane->show();
    ScriptEditor *e = b.pane->Editor;
    EXPECT_EQ(e->zoom(), 100);
    key(e->viewport(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(e->zoom(), 100);
    key(e->viewport(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(e->zoom(), 95);
    EXPECT_EQ(b.pane->EditorOlcekYuzde->text(), QStringLiteral("95%"));
    EXPECT_EQ(b.pane->EditorOlcek->value(), 95);
    b.pane->EditorOlcek->setValue(10);
    EXPECT_EQ(e->zoom(), 10);
    // A value outside the range is refused, not moved to the nearest end, so the zoom stays at 10.
    EXPECT_FALSE(e->setZoom(5));
    EXPECT_FALSE(e->setZoom(105));
    EXPECT_EQ(e->zoom(), 10);
    key(e->viewport(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(e->zoom(), 10);
    // The layout width follows the scale: at 50 % twice the view's width.
    e->setZoom(50);
    // The document is laid out in unscaled pixels, so its width is the view's width divided by the
    // scale; the tolerance of one pixel allows for rounding.
    EXPECT_NEAR(e->document()->textWidth(), e->viewport()->width() * 2.0, 1.0);
}

// The reverse of Qt's usual keys: Enter breaks the line inside the paragraph, and Shift+Enter
// starts a new one. Tab goes into the text and does not move the focus.
TEST(EditorPane, EnterBreaksTheLineAndTabIsText)
{
    Bench b;
    b.pane->show();
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>ab</p>"));
    b.at(QStringLiteral("b"));
    b.pane->Editor->setFocus();
    key(b.pane->Editor->viewport(), Qt::Key_Return);
    key(b.pane->Editor, Qt::Key_Tab);
    EXPECT_EQ(b.pane->Editor->document()->blockCount(), 1);
    // Still one block: the caret stood before "b", so the line break and then the tab land between
    // the two letters.
    EXPECT_EQ(b.pane->Editor->document()->firstBlock().text(),
              QString(QStringLiteral("a") + QChar::LineSeparator + QStringLiteral("\tb")));
    EXPECT_TRUE(b.pane->Editor->scriptHtml().contains(QStringLiteral("<br>")));
    key(b.pane->Editor->viewport(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(b.pane->Editor->document()->blockCount(), 2);
}

TEST(EditorPane, ArrowKeysMoveTheWayARightToLeftReaderExpects)
{
    Bench b;
    b.pane->show();
    b.ayar.Editor_RtlAktif = true;
    b.pane->MenuBelgeRtl->setChecked(true);
    b.pane->MenuBelgeRtlClick();
    // Four Hebrew letters. Positions count in reading order, so 2 lies in the middle with two
    // letters on either side.
    b.pane->Editor->setScriptHtml(QStringLiteral("<p>\u05D0\u05D1\u05D2\u05D3</p>"));
    QTextCursor c(b.pane->Editor->document());
    c.setPosition(2);
    b.pane->Editor->setTextCursor(c);
    b.pane->Editor->setFocus();
    // In right-to-left text the next letter lies to the left: Left moves forward.
    key(b.pane->Editor->viewport(), Qt::Key_Left);
    EXPECT_EQ(b.pane->Editor->textCursor().position(), 3);
    key(b.pane->Editor->viewport(), Qt::Key_Right);
    key(b.pane->Editor->viewport(), Qt::Key_Right);
    // From 3, two steps to the right go back to 1.
    EXPECT_EQ(b.pane->Editor->textCursor().position(), 1);
}

// The picker reports the colour at the caret, with 0 for text that has none of its own, and a
// choice goes to the selection or, without one, to the whole block.
TEST(EditorPane, ColourPickersFollowTheCaretAndApplyToTheSelection)
{
    Bench b;
    b.pane->Editor->setScriptHtml(
        QStringLiteral("<p>one <span style=\"color:#ec1c24\">two</span> three</p>"));
    b.at(QStringLiteral("wo"));
    EXPECT_EQ(b.pane->MenuRenkYazi->selectedColour(), 0xFFEC1C24u);
    b.at(QStringLiteral("ne"));
    EXPECT_EQ(b.pane->MenuRenkYazi->selectedColour(), 0u);
    // A colour in no cell goes into the last cell.
    b.pane->SelectPickerColor(b.pane->MenuRenkYazi, 0xFF123456);
    EXPECT_EQ(b.pane->MenuRenkYazi->customColour(), 0xFF123456u);

    b.at(QStringLiteral("three"), 5);
    b.pane->MenuRenkYazi->chooseCell(13); // FF00A8F3
    EXPECT_TRUE(b.pane->Editor->scriptHtml().contains(QStringLiteral("#00a8f3")))
        << b.pane->Editor->scriptHtml().toStdString();
    // No colour takes the colour away again.
    b.pane->MenuRenkYazi->selectColour(0);
    // selectColour above sets the picker, and this call runs the handler for that choice. "three"
    // is still selected, so it alone loses its colour here.
    b.pane->MenuRenkYaziColorSelected(0);
    b.at(QStringLiteral("one"));
    // Without a selection the block is cleared, which also removes the red of "two". No colour at
    // all may then be left in the HTML.
    b.pane->MenuRenkYaziColorSelected(0); // the whole block
    EXPECT_FALSE(b.pane->Editor->scriptHtml().contains(QStringLiteral("color")))
        << b.pane->Editor->scriptHtml().toStdString();
}

TEST(EditorPane, ADocumentTallerThanQtsLayoutOpensAndShowsItsLastLines)
{
    Bench b;
    b.showLargeText();
    QByteArray tall = "<html><body>"; // about 35 million px at 140 px in this editor
    int count = 0;
    // A paragraph takes about 42 bytes, so 2 MiB holds some 50,000 of them. Their numbers make the
    // last one recognisable.
    while (tall.size() < 2 * 1024 * 1024)
        tall += "<p>The council met on Tuesday " + QByteArray::number(count++) + ".</p>\r\n";
    const QString file = b.dir.write(QStringLiteral("tall.html"), tall + "</body></html>");
    b.dialogs->asked.clear();
    ASSERT_TRUE(b.pane->EditorDosyaAc(file));
    // Neither an error nor a warning: such a document opens like any other.
    EXPECT_TRUE(b.dialogs->asked.isEmpty());
    ScriptEditor *editor = b.pane->Editor;
    QTextDocument *doc = editor->document();
    EXPECT_TRUE(qobject_cast<TallDocumentLayout *>(doc->documentLayout()));
    const QString lastWords = QStringLiteral("Tuesday %1.").arg(count - 1);
    EXPECT_TRUE(editor->plainText().endsWith(lastWords));
    // 33554432 is 2^25. Qt's text layout keeps coordinates in 32 bits with 6 of them for
    // fractions, so 2^31 / 64 is where it ends.
    EXPECT_GT(doc->documentLayout()->documentSize().height(), 33554432);

    // The end of the script is reached and shown, and takes typing there.
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    editor->showRange(end.position() - 1, end.position());
    // Lets the scrolling and repainting take effect before the view is measured and grabbed.
    QApplication::processEvents();
    const QRect last = editor->characterRect(end.position() - 1);
    // characterRect() is compared in screen coordinates, so the viewport's rectangle is mapped to
    // them as well.
    const QRect view(editor->viewport()->mapToGlobal(QPoint(0, 0)), editor->viewport()->size());
    EXPECT_TRUE(view.contains(last)) << last.y() << " in " << view.y() << ".." << view.bottom();
    const QImage shot = editor->viewport()->grab().toImage();
    // Geometry alone does not prove that the text was painted, so the picture is read and searched
    // for the last paragraph's number.
    const QString read = testsupport::readText(shot, b.dir.filePath(QStringLiteral("end.png")));
    EXPECT_TRUE(read.contains(QString::number(count - 1))) << read.toStdString();
    QTest::keyClicks(editor->viewport(), QStringLiteral(" Done"));
    EXPECT_TRUE(editor->plainText().endsWith(lastWords + QStringLiteral(" Done")));
    // A character's rectangle and the position found at its centre must agree even this far down.
    // The cursor end moved along with the typed " Done", so this tests a character of that word.
    EXPECT_EQ(editor->positionAt(editor->characterRect(end.position() - 2).center()),
              end.position() - 2);

    // All of it copied and pasted into a new script: the new one turns to the editor's own
    // layout before the paste.
    editor->selectAll();
    editor->copy();
    // A short script goes back to Qt's layout, so the paste below has to bring about the change by
    // itself.
    editor->setScriptHtml(QStringLiteral("<p>New</p>"));
    EXPECT_FALSE(qobject_cast<TallDocumentLayout *>(editor->document()->documentLayout()));
    QTextCursor after(editor->document());
    after.movePosition(QTextCursor::End);
    editor->setTextCursor(after);
    editor->paste(true);
    EXPECT_TRUE(qobject_cast<TallDocumentLayout *>(editor->document()->documentLayout()));
    EXPECT_TRUE(editor->plainText().endsWith(lastWords + QStringLiteral(" Done")));
    EXPECT_GT(editor->document()->documentLayout()->documentSize().height(), 33554432);
}

// The length is checked before anything is replaced, so the script, its file name and its
// unmodified state all survive the refusal.
TEST(EditorPane, ADocumentLongerThanTheEditorHoldsIsRefusedAndTheEditorKeepsItsScript)
{
    Bench b;
    const QString kept = b.dir.write(QStringLiteral("kept.quillon"),
                                     "<h1 id=\"abcdefghijkl\">Kept</h1><p>words</p>");
    ASSERT_TRUE(b.pane->EditorDosyaAc(kept));
    // Beyond the characters the editor takes, within the file size it opens.
    const QString file = b.dir.filePath(QStringLiteral("long.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Widened to qint64 before multiplying, so the size cannot overflow an int.
        ASSERT_TRUE(f.resize(qint64(kLongestScript) * 4 + 4));
    }
    b.dialogs->asked.clear();
    EXPECT_FALSE(b.pane->EditorDosyaAc(file));
    // Exactly one message: the refusal is not followed by a second, general error.
    ASSERT_EQ(b.dialogs->asked.size(), 1);
    EXPECT_TRUE(b.dialogs->asked[0].startsWith(QStringLiteral("The document is too long!")))
        << b.dialogs->asked[0].toStdString();
    EXPECT_EQ(b.pane->Editor->plainText(), QStringLiteral("Kept\nwords"));
    EXPECT_EQ(b.pane->CurrentFile(), kept);
    EXPECT_FALSE(b.pane->Editor->isModified());
}

// The change of layout can also come in the middle of editing. It must keep the document, its undo
// history and the view working.
TEST(EditorPane, APasteBeyondWhatQtsLayoutHoldsTurnsToTheEditorsOwnLayout)
{
    Bench b;
    b.showLargeText();
    ScriptEditor *editor = b.pane->Editor;
    editor->setScriptHtml(QStringLiteral("<p>Before</p>"));
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    QString pasted; // over 2^25 px in this editor
    int count = 0;
    while (pasted.size() < 2 * 1024 * 1024)
        pasted += QStringLiteral("<p>The council met on Tuesday %1.</p>").arg(count++);
    // Goes in after "Before", at the caret set above, and pushes the document over the limit in a
    // single insertion.
    editor->insertHtml(pasted);
    QTextDocument *doc = editor->document();
    EXPECT_TRUE(qobject_cast<TallDocumentLayout *>(doc->documentLayout()));
    EXPECT_GT(doc->documentLayout()->documentSize().height(), 33554432);
    EXPECT_TRUE(editor->plainText().endsWith(QStringLiteral("Tuesday %1.").arg(count - 1)));

    // The view goes with the new layout: the end shows and takes typing.
    QTextCursor last(doc);
    last.movePosition(QTextCursor::End);
    editor->setTextCursor(last);
    editor->showRange(last.position() - 1, last.position());
    QApplication::processEvents();
    const QRect view(editor->viewport()->mapToGlobal(QPoint(0, 0)), editor->viewport()->size());
    // Scrolling has to use the new layout's height; with the old one the last line could not be
    // brought into view.
    EXPECT_TRUE(view.contains(editor->characterRect(last.position() - 1)));
    QTest::keyClicks(editor->viewport(), QStringLiteral("!"));
    EXPECT_TRUE(editor->plainText().endsWith(QStringLiteral("Tuesday %1.!").arg(count - 1)));
    // The paste is one step of the history.
    editor->undo();
    // The first undo takes back the "!" and the second the whole paste, so the history outlived
    // the change of layout.
    editor->undo();
    EXPECT_EQ(editor->plainText(), QStringLiteral("Before"));
}
