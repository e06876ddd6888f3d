// The import as the studio's main window uses it: open, drop from a file manager, drop onto the
// editor, hand-over from a second studio and paste, in the real window with its wiring.
#include "importtesthelpers.h"

#include <common/TAyarStudio.h>
#include <script/HtmlEditorYardimci.h>
#include <studio/app/TAnaEkran.h>
#include <studio/editor/editordialogs.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/scripteditor.h>

#include <support/tempdir.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using importtest::dataFile;

namespace {

// Answers No to "Save changes?" and keeps what the window tells the user.
class Answers : public studio::EditorDialogs
{
public:
    explicit Answers(QStringList &told)
        : m_told(told)
    { }
    QMessageBox::StandardButton askYesNoCancel(QWidget *, const QString &text) override
    {
        m_told << text;
        return QMessageBox::No;
    }
    void inform(QWidget *, const QString &text) override { m_told << text; }
    void showError(QWidget *, const QString &text) override { m_told << text; }

private:
    QStringList &m_told;
};

class StudioImport : public ::testing::Test
{
protected:
    StudioImport()
    {
        qputenv("QUILLON_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
        TAyar::SetGlobal(&m_ayar);
        if (const auto init = m_ayar.Init(); !init)
            ADD_FAILURE() << init.error().toStdString();
        window = std::make_unique<TAnaEkran>(m_ayar, QString());
        window->EditorPanel->SetDialogs(std::make_unique<Answers>(told));
    }
    ~StudioImport() override
    {
        window.reset();
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("XDG_CACHE_HOME");
    }

    QStringList editorWords() const { return importtest::htmlWords(window->Editor->scriptHtml()); }

    testsupport::TempDir m_dir;
    TAyarStudio m_ayar;
    QStringList told;
    std::unique_ptr<TAnaEkran> window;
};

} // namespace

TEST_F(StudioImport, EveryConvertedTypeOpensWithItsWords)
{
    struct Case
    {
        const char *file;
        QStringList expected;
    } cases[] = {
        {"libreoffice.docx", importtest::pandocWords(dataFile(QStringLiteral("libreoffice.docx")))},
        {"libreoffice.rtf", importtest::pandocWords(dataFile(QStringLiteral("libreoffice.rtf")))},
        {"pandoc.pptx", importtest::pdfWords(dataFile(QStringLiteral("pandoc-pptx.pdf")))},
        {"libreoffice.pdf", importtest::pdfWords(dataFile(QStringLiteral("libreoffice.pdf")))},
        {"chromium.html",
         importtest::htmlWords(QString::fromUtf8(
             testsupport::TempDir::read(dataFile(QStringLiteral("chromium.html")))))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_GT(c.expected.size(), 10);
        EXPECT_TRUE(window->EditorDosyaAc(dataFile(QString::fromLatin1(c.file))));
        EXPECT_EQ(editorWords(), c.expected);
        EXPECT_TRUE(window->Editor->isModified());
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
}

TEST_F(StudioImport, WordHeadingsBecomeStories)
{
    ASSERT_TRUE(window->EditorDosyaAc(dataFile(QStringLiteral("pandoc.docx"))));
    EXPECT_EQ(HeaderIds(window->Editor->document()).size(), 1); // "Evening News" is the h1
}

TEST_F(StudioImport, TextFilesShowTheirMarkupCharactersAsWritten)
{
    testsupport::TempDir dir;
    const QString path = dir.write(QStringLiteral("Notes.TXT"), "a <b> & c\nnext line");
    ASSERT_TRUE(window->EditorDosyaAc(path));
    EXPECT_TRUE(window->Editor->plainText().startsWith(QStringLiteral("a <b> & c")))
        << window->Editor->plainText().toStdString();
}

TEST_F(StudioImport, AZipBombSaysTheFileCouldNotBeOpened)
{
    for (const char *file : {"bomb.docx", "bomb.pptx", "liar.pptx"}) {
        SCOPED_TRACE(file);
        told.clear();
        EXPECT_TRUE(window->EditorDosyaAc(dataFile(QString::fromLatin1(file))));
        EXPECT_EQ(told, QStringList {QStringLiteral("The file could not be opened!")});
        EXPECT_TRUE(editorWords().isEmpty());
    }
}

TEST_F(StudioImport, AcceptedDropsOpenAndOthersAreIgnored)
{
    testsupport::TempDir dir;
    const QString doc = dir.write(QStringLiteral("old.doc"), "{\\rtf1 Never\\par}");
    const QStringList docxWords = importtest::pandocWords(dataFile(QStringLiteral("pandoc.docx")));

    // From a file manager onto the window: only the first file counts
    window->HandleDroppedFiles({QUrl::fromLocalFile(dataFile(QStringLiteral("pandoc.docx"))),
                                QUrl::fromLocalFile(dataFile(QStringLiteral("pandoc.rtf")))});
    EXPECT_EQ(editorWords(), docxWords);
    window->HandleDroppedFiles({QUrl::fromLocalFile(doc)});
    EXPECT_EQ(editorWords(), docxWords);

    // Onto the editor; the extension in any letter case
    const QString upper
        = dir.write(QStringLiteral("SHOW.PPTX"),
                    testsupport::TempDir::read(dataFile(QStringLiteral("pandoc.pptx"))));
    Q_EMIT window->Editor->filesDropped({upper, doc});
    const QStringList pptxWords = importtest::pdfWords(dataFile(QStringLiteral("pandoc-pptx.pdf")));
    EXPECT_EQ(editorWords(), pptxWords);
    Q_EMIT window->Editor->filesDropped({dir.filePath(QStringLiteral("gone.pdf"))});
    EXPECT_EQ(editorWords(), pptxWords); // a missing file is ignored
    Q_EMIT window->Editor->filesDropped({dataFile(QStringLiteral("libreoffice.pdf"))});
    EXPECT_EQ(editorWords(), importtest::pdfWords(dataFile(QStringLiteral("libreoffice.pdf"))));
    // Every accepted drop over changed text asked first
    EXPECT_EQ(told.count(QStringLiteral("Save changes?")), 3);
}

TEST_F(StudioImport, AFileHandedOverOpensAfterTheQuestion)
{
    // What a second studio's hand-over runs
    window->EditorDosyaAc_Harici(dataFile(QStringLiteral("libreoffice.rtf")));
    EXPECT_EQ(editorWords(), importtest::pandocWords(dataFile(QStringLiteral("libreoffice.rtf"))));
    window->EditorDosyaAc_Harici(dataFile(QStringLiteral("pandoc.pptx")));
    EXPECT_EQ(told, QStringList {QStringLiteral("Save changes?")});
    EXPECT_EQ(editorWords(), importtest::pdfWords(dataFile(QStringLiteral("pandoc-pptx.pdf"))));
}

TEST_F(StudioImport, PastedRtfAndHtmlAreCleaned)
{
    window->EditorPanel->EditorDosyaYeni();
    auto *rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"),
                 "{\\rtf1\\ansi\\ansicpg1254 {\\b \\'de\\'fei\\'fe} <script>&nbsp;\\par}");
    QApplication::clipboard()->setMimeData(rtf);
    window->EditorPanel->HtActionPasteExecute();
    EXPECT_TRUE(window->Editor->plainText().contains(QStringLiteral("Şşiş <script>")))
        << window->Editor->plainText().toStdString();

    auto *html = new QMimeData;
    html->setHtml(QStringLiteral("<div class=\"x\">Pasted<script>alert(1)</script> words</div>"));
    QApplication::clipboard()->setMimeData(html);
    window->EditorPanel->HtActionPasteExecute();
    const QString text = window->Editor->plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Pasted words"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("alert"))) << text.toStdString();
}

TEST_F(StudioImport, NoParagraphOfAnImportEndsWithABlank)
{
    testsupport::TempDir dir;
    QByteArray crlf = testsupport::TempDir::read(dataFile(QStringLiteral("sample.html")));
    crlf.replace("\r\n", "\n").replace("\n", "\r\n");
    const QString crlfHtml = dir.write(QStringLiteral("crlf.html"), crlf);
    for (const QString &file :
         {dataFile(QStringLiteral("libreoffice.docx")), dataFile(QStringLiteral("pandoc.docx")),
          dataFile(QStringLiteral("libreoffice.rtf")), dataFile(QStringLiteral("pandoc.rtf")),
          crlfHtml}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(window->EditorDosyaAc(file));
        int blocks = 0;
        for (QTextBlock b = window->Editor->document()->begin(); b.isValid(); b = b.next()) {
            ++blocks;
            EXPECT_FALSE(b.text().endsWith(u' ')) << b.text().toStdString();
        }
        EXPECT_GT(blocks, 3);
        EXPECT_FALSE(window->Editor->scriptHtml().contains(QStringLiteral(" </p>")));
    }
}
