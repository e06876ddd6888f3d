/*
 * Drives a whole studio window in a test folder and checks which document it starts with, how it
 * guards unsaved edits, and what it leaves on disk and in the log. Apart from the plain check of
 * file types, each test writes its settings and files first, opens the window through
 * StudioTestBed and then acts on it as a user would. Modal dialogs block the call that opens them,
 * so a DialogAnswerer is set up before that call, in a scope of its own; its count tells how many
 * dialogs came up. The start document appears only after the window is shown and events have run.
 */
#include "studiotestbed.h"

#include <support/filesizelimit.h>

#include <studio/editor/scripteditor.h>

#include <newsroom/TAkis.h>

#include <studio/app/TProYardimci_Studio.h>
#include <studio/import/documentimport.h>
#include <studio/link/TIstemciYonetim.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

using studiotest::DialogAnswerer;
using studiotest::kWaitMs;
using studiotest::StudioTestBed;

namespace {

QString EditorText(TAnaEkran &window)
{
    return window.Editor->document()->toPlainText();
}

// Answers a message box by its standard button. The box must have that button, since
// QMessageBox::button returns null for one it lacks. For another kind of dialog the check fails
// with the dialog's class name and nothing is clicked.
void Click(QWidget *dialog, QMessageBox::StandardButton button)
{
    auto *box = qobject_cast<QMessageBox *>(dialog);
    ASSERT_TRUE(box) << dialog->metaObject()->className();
    box->button(button)->click();
}

} // namespace

TEST(StudioWindow, StartDocumentRule)
{
    struct Case
    {
        const char *what;
        // The AutoLoadLastScript setting; when it is off, the last file and last text are passed
        // over even if they exist.
        bool keepLast;
        bool lastText;
        bool lastStyle;
        bool lastFile;
        // When false, the window still gets a path, but to a file that does not exist.
        bool startFile;
        const char *expected;
    };
    // The cases walk down the order of choice: a start file, the last file, the last text if its
    // style is there too, and then the greeting. In the fourth case the start file and the last
    // file are both missing, so the last text is shown.
    const Case cases[] = {
        {"nothing kept: the greeting", false, true, true, true, false, "Hello Quillon."},
        {"the start file wins", true, true, true, true, true, "From the command line"},
        {"the last file before the last text", true, true, true, true, false, "Last file"},
        {"the last text with its style", true, true, true, false, false, "Last text"},
        {"the last text without its style: the greeting", true, true, false, false, false,
         "Hello Quillon."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new bed for each case, so no file or setting of one case can decide the next.
        StudioTestBed bed;
        const QString lastFile = bed.dir.write(QStringLiteral("docs/last \u00E7.quillon"),
                                               "\xEF\xBB\xBF<html><p>Last file</p></html>");
        // Only the file goes; its path stays in the settings, as when a user deletes a script the
        // studio still remembers.
        if (!c.lastFile)
            QFile::remove(lastFile);
        bed.Settings({QStringLiteral("[Editor]"),
                      QStringLiteral("AutoLoadLastScript=%1").arg(c.keepLast ? 1 : 0),
                      QStringLiteral("AutoLoadLastScriptFile=") + lastFile});
        if (c.lastText)
            bed.dir.write(QStringLiteral("data/Editor/LastText.dat"),
                          "<h1 id=\"abcdefabcdef\">One</h1><p>Last text</p>");
        if (c.lastStyle)
            bed.dir.write(QStringLiteral("data/Editor/LastStyle.dat"), "p { color:#000000; }");
        const QString startFile = c.startFile
            ? bed.dir.write(QStringLiteral("docs/start \u011F.htm"), "<p>From the command line</p>")
            : bed.dir.filePath(QStringLiteral("docs/missing.htm"));
        TAnaEkran &window = bed.Open(startFile);
        window.show(); // the start document opens once the window is up
        // The result is not used: after a timeout the check below fails and prints the text the
        // editor really holds.
        QTest::qWaitFor([&] { return EditorText(window).contains(QLatin1String(c.expected)); });
        EXPECT_TRUE(EditorText(window).contains(QLatin1String(c.expected)))
            << EditorText(window).toStdString();
    }
}

TEST(StudioWindow, CloseNeverLosesEdits)
{
    StudioTestBed bed;
    // With this setting on, closing also writes the script to LastText.dat, which the checks below
    // look for.
    bed.Settings({QStringLiteral("[Editor]"), QStringLiteral("AutoLoadLastScript=1")});
    TAnaEkran &window = bed.Open();
    window.show();
    window.Editor->textCursor().insertText(QStringLiteral("Edited words"));
    ASSERT_TRUE(window.EditorDegisti());

    // Yes, then a cancelled Save as: the window stays, and nothing is written.
    {
        // One answerer serves both dialogs in turn: the save question first, then the file dialog
        // that Yes leads to. Hence the count of 2.
        DialogAnswerer answer([](QWidget *dialog) {
            if (auto *fileDialog = qobject_cast<QFileDialog *>(dialog))
                fileDialog->reject();
            else
                Click(dialog, QMessageBox::Yes);
        });
        EXPECT_FALSE(window.close());
        EXPECT_EQ(answer.count, 2);
    }
    EXPECT_TRUE(window.isVisible());
    // The last script is written only when the close really goes through, so a cancelled one must
    // leave no file.
    EXPECT_FALSE(QFile::exists(bed.dir.filePath(QStringLiteral("data/Editor/LastText.dat"))));

    // Cancel keeps the window too.
    {
        // Cancel ends the matter at the first question, so no file dialog follows and the count is
        // 1.
        DialogAnswerer answer([](QWidget *dialog) { Click(dialog, QMessageBox::Cancel); });
        EXPECT_FALSE(window.close());
        EXPECT_EQ(answer.count, 1);
    }

    // Yes with a name: saved, then closed; the last script keeps the words.
    const QString saved = bed.dir.filePath(QStringLiteral("docs/sa\u0308ved.quillon"));
    // The file dialog saves into this folder, and nothing else in this test creates it.
    QDir().mkpath(bed.dir.filePath(QStringLiteral("docs")));
    {
        DialogAnswerer answer([saved](QWidget *dialog) {
            if (auto *fileDialog = qobject_cast<QFileDialog *>(dialog)) {
                fileDialog->selectFile(saved);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(fileDialog, "accept");
            } else {
                Click(dialog, QMessageBox::Yes);
            }
        });
        EXPECT_TRUE(window.close());
    }
    const QByteArray file = testsupport::TempDir::read(saved);
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF<html>"));
    EXPECT_TRUE(file.contains("Edited words"));
    EXPECT_TRUE(
        testsupport::TempDir::read(bed.dir.filePath(QStringLiteral("data/Editor/LastText.dat")))
            .contains("Edited words"));
    const QString log = bed.Log();
    // The log must show the start of the close before the saving of the last script.
    EXPECT_LT(log.indexOf(QLatin1String("Studio Close\r\n")),
              log.indexOf(QLatin1String("Studio Close: Last Script Save")));
    EXPECT_TRUE(
        testsupport::TempDir::read(bed.dir.filePath(QStringLiteral("data/QN Studio Settings.ini")))
            .contains("AutoLoadLastScriptFile=" + saved.toUtf8()));
}

// What the close writes (the settings, the kept rundowns, the last script) on a disk that cannot
// take it: the earlier file stays byte for byte, the window says which file and why before it
// goes, and the log has it.
TEST(StudioWindow, AFileTheCloseCannotWriteStaysAsItWasAndIsSaid)
{
    struct Case
    {
        const char *what;
        const char *file; // below the data folder
        bool bigScript; // the editor holds more than the disk takes
        bool bigRundown; // the kept rundown holds more than the disk takes
        bool folderInPlace; // a folder stands where the file goes
    };
    // The first two cases fail because the content is larger than the disk takes, the third
    // because a folder has the file's name. Each case spoils one file only, so the message must
    // name that one.
    const Case cases[] = {
        {"the last script", "Editor/LastText.dat", true, false, false},
        {"a kept rundown", "Editor/MosState/0.xml", false, true, false},
        {"a settings file", "QN User Settings.ini", false, false, true},
    };
    QString words; // text that fills a file
    // Steps through the remainders of a prime, so no number repeats: i = 13 gives 102947 % 100003
    // = 2944. The 12000 numbers with their blanks come to about 70 KB, well over the 16384 bytes
    // allowed below.
    for (int i = 0; i < 12000; ++i)
        words += QString::number(i * 7919 % 100003) + u' ';
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StudioTestBed bed;
        bed.Settings({QStringLiteral("[Editor]"), QStringLiteral("AutoLoadLastScript=1")});
        bed.dir.write(QStringLiteral("data/Editor/LastText.dat"),
                      "<h1 id=\"abcdefabcdef\">One</h1><p>Earlier words</p>");
        // The last text is opened only together with its style, so both files are needed for the
        // window to start with the earlier words.
        bed.dir.write(QStringLiteral("data/Editor/LastStyle.dat"), "p { color:#000000; }");
        TAkis akis;
        akis.AkisKod = QStringLiteral("RO1");
        akis.AkisBaslik = QStringLiteral("Morning show");
        akis.Tur = atMos;
        akis.HaberEkle(QStringLiteral("S1"), QStringLiteral("Weather"));
        if (c.bigRundown)
            akis.Haberler[0]->Metin = words;
        QDir().mkpath(bed.dir.filePath(QStringLiteral("data/Editor/MosState")));
        // Written with the rundown's own save method, so the window finds a kept rundown in the
        // form it reads.
        ASSERT_TRUE(
            akis.DosyaKaydet(bed.dir.filePath(QStringLiteral("data/Editor/MosState/0.xml"))));
        TAnaEkran &window = bed.Open();
        window.show();
        QCoreApplication::processEvents(); // the last script opens once the window is up
        // Without a loaded rundown the close would have none to write back, and the second case
        // would test nothing.
        ASSERT_EQ(window.AkisListeMos->count(), 1);
        const QString path = bed.dir.filePath(QStringLiteral("data/") + c.file);
        if (c.folderInPlace) {
            // Done after the window has opened, so loading is not disturbed. The folder inside
            // makes it non-empty, and such a folder cannot be replaced by renaming a file over it.
            QFile::remove(path);
            QDir().mkpath(path + QStringLiteral("/x"));
        }
        // Read after the preparation and before the edit: these are the bytes that must still be
        // there after the close.
        const QByteArray before = testsupport::TempDir::read(path);
        if (c.bigScript)
            window.Editor->textCursor().insertText(words);
        QString said;
        {
            DialogAnswerer answer([&said](QWidget *dialog) {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                ASSERT_TRUE(box);
                // The script's own save question is answered No, so what fails is the close's own
                // writing. Any other box is taken as the error message and kept in said.
                if (box->text().contains(QLatin1String("Save changes?"))) {
                    Click(dialog, QMessageBox::No);
                    return;
                }
                said = box->text();
                box->accept();
            });
            // The limit is set just before the close, so all the preparation above could write
            // freely.
            const testsupport::FileSizeLimit full(16384);
            ASSERT_TRUE(full.set());
            // A failed write is reported but does not keep the window open.
            EXPECT_TRUE(window.close());
        }
        EXPECT_TRUE(said.startsWith(QLatin1String("The file could not be saved!\r\n\r\n")))
            << said.toStdString();
        // The reason follows the path after a colon, so the message has to name the full path.
        EXPECT_TRUE(said.contains(path + QStringLiteral(": "))) << said.toStdString();
        EXPECT_EQ(testsupport::TempDir::read(path), before);
        EXPECT_TRUE(window.KapanisKayitHatali());
        const QString log = bed.Log();
        // Checked before the order below, because indexOf gives -1 for a missing text and -1 would
        // count as earlier.
        EXPECT_TRUE(log.contains(path)) << log.toStdString();
        EXPECT_LT(log.indexOf(path), log.indexOf(QLatin1String("Studio Closed")));
    }
}

TEST(StudioWindow, TheFirstDroppedFileCountsWhenItsTypeIsAccepted)
{
    StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    window.show();
    const QString text
        = bed.dir.write(QStringLiteral("docs/K\u00F6y \u0130stanbul \u20AC.txt"), "Dropped words");
    const QString program = bed.dir.write(QStringLiteral("docs/tool.exe"), "MZ");
    const QString other = bed.dir.write(QStringLiteral("docs/other.htm"), "<p>Other</p>");
    // As a file manager sends them: percent-encoded UTF-8.
    const auto url = [](const QString &path) {
        return QUrl::fromEncoded(QUrl::fromLocalFile(path).toEncoded());
    };
    // Makes sure the address really is encoded: the o with diaeresis is C3 B6 in UTF-8. Otherwise
    // the test would not cover decoding.
    ASSERT_TRUE(url(text).toEncoded().contains("%C3%B6"));

    // The program comes first and is refused, and the search does not go on to the text file
    // behind it.
    window.HandleDroppedFiles({url(program), url(text)});
    EXPECT_FALSE(EditorText(window).contains(QLatin1String("Dropped words")));

    // Through the window's own drop handling.
    QMimeData mime;
    // Now the text file is first, so it opens; the second document is ignored although its type
    // would be accepted.
    mime.setUrls({url(text), url(other), url(program)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // Waits, so the document may also be opened after the drop event has returned.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return EditorText(window).contains(QLatin1String("Dropped words")); }, kWaitMs));
    EXPECT_FALSE(EditorText(window).contains(QLatin1String("Other")));
}

// The ending decides, in upper or lower case, and only the last one counts: c.quillon.sh is judged
// by sh. A name without an ending is refused, and so is doc, although docx is accepted.
TEST(StudioWindow, AcceptedDocumentTypes)
{
    for (const char *name :
         {"a.quillon", "b.TXT", "c.htm", "d.Html", "e.docx", "f.pptx", "g.rtf", "h.pdf"})
        EXPECT_TRUE(studio::isAcceptedDocument(QString::fromLatin1(name))) << name;
    for (const char *name : {"a.exe", "b", "c.quillon.sh", "d.doc"})
        EXPECT_FALSE(studio::isAcceptedDocument(QString::fromLatin1(name))) << name;
}

TEST(StudioWindow, TheHintUnderTheMouseShowsInTheStatusBar)
{
    StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    window.show();
    window.EngineBaglan->setToolTip(QStringLiteral("Connect to the engine\r\nnow"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window.EngineBaglan, &enter);
    // The carriage return and the line feed each become a blank, hence the two blanks before
    // "now".
    EXPECT_EQ(window.DurumPanelYazi->text(), u"Connect to the engine  now"); // one line
    window.SetStatusText(QStringLiteral("MOS rundown loaded"));
    // A status text set later takes the place of the hint.
    EXPECT_EQ(window.DurumPanelYazi->text(), u"MOS rundown loaded");
}

TEST(StudioWindow, AFileFromOutsideNeverLosesEdits)
{
    StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    window.show();
    const QString outside = bed.dir.write(QStringLiteral("docs/d\u0131\u015Far\u0131dan.quillon"),
                                          "\xEF\xBB\xBF<html><p>From outside</p></html>");
    // Typed text makes the script count as changed, which is what brings up the question before
    // another file is opened.
    window.Editor->textCursor().insertText(QStringLiteral("Unsaved words "));

    // Yes, then a cancelled Save as: the file is not opened, the edits stay.
    {
        DialogAnswerer answer([](QWidget *dialog) {
            if (auto *fileDialog = qobject_cast<QFileDialog *>(dialog))
                fileDialog->reject();
            else
                Click(dialog, QMessageBox::Yes);
        });
        window.EditorDosyaAc_Harici(outside);
        // Two dialogs: the save question and the file dialog. Giving up the second must stop the
        // opening too, or the edits would be gone without having been saved.
        EXPECT_EQ(answer.count, 2);
    }
    EXPECT_TRUE(EditorText(window).contains(QLatin1String("Unsaved words")));
    EXPECT_FALSE(EditorText(window).contains(QLatin1String("From outside")));
    EXPECT_TRUE(window.EditorDegisti());

    // No: the file replaces the script.
    {
        // No gives up the edits on purpose, so one dialog is enough and the file opens.
        DialogAnswerer answer([](QWidget *dialog) { Click(dialog, QMessageBox::No); });
        window.EditorDosyaAc_Harici(outside);
        EXPECT_EQ(answer.count, 1);
    }
    EXPECT_TRUE(EditorText(window).contains(QLatin1String("From outside")));
    // A script just opened from a file starts without unsaved changes.
    EXPECT_FALSE(window.EditorDegisti());
}
