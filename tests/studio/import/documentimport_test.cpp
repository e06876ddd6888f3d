#include "importtesthelpers.h"

#include <studio/import/TProYardimci_Aktar.h>
#include <studio/import/TStudio.h>
#include <studio/import/documentimport.h>
#include <studio/import/textdecoding.h>

#include <common/TAyar.h>
#include <common/TProYardimci_Dil.h>
#include <support/tempdir.h>

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

using importtest::dataFile;

namespace {

enum class Kind { Docx, Rtf, Pptx, Pdf };
enum class Reader { Pandoc, PdfToText, SavedText };

// The words a file gives as the open command imports it: converted, and cleaned where the open
// command cleans.
QStringList importedWords(Kind kind, const QString &path)
{
    tessaris::Result<QString> html;
    switch (kind) {
    case Kind::Docx:
        html = studio::docxFileToHtml(path).map(TProYardimci::EditorHtmlDuzelt);
        break;
    case Kind::Rtf:
        html = studio::rtfFileToHtml(path).map(TProYardimci::EditorHtmlDuzelt);
        break;
    case Kind::Pptx:
        html = studio::pptxFileToHtml(path);
        break;
    case Kind::Pdf: {
        const auto text = TStudio::DosyaPdfMetinGetir(path);
        EXPECT_TRUE(text) << text.error().toStdString();
        return importtest::words(text.value_or(QString()));
    }
    }
    EXPECT_TRUE(html) << html.error().toStdString();
    return importtest::htmlWords(html.value_or(QString()));
}

struct WordsCase
{
    const char *file;
    Kind kind;
    const char *reference; // the file an independent reader reads
    Reader reader;
};

const WordsCase kWordsCases[] = {
    {"pandoc.docx", Kind::Docx, "pandoc.docx", Reader::Pandoc},
    {"libreoffice.docx", Kind::Docx, "libreoffice.docx", Reader::Pandoc},
    // pandoc's own RTF reader loses a character after each \u escape: LibreOffice's text of it
    {"pandoc.rtf", Kind::Rtf, "pandoc-rtf.txt", Reader::SavedText},
    {"libreoffice.rtf", Kind::Rtf, "libreoffice.rtf", Reader::Pandoc},
    {"libreoffice.pdf", Kind::Pdf, "libreoffice.pdf", Reader::PdfToText},
    // pandoc reads no PPTX: LibreOffice's PDF of each presentation is read instead
    {"pandoc.pptx", Kind::Pptx, "pandoc-pptx.pdf", Reader::PdfToText},
    {"libreoffice.pptx", Kind::Pptx, "libreoffice-pptx.pdf", Reader::PdfToText},
    // slides moved in the presentation: the deck's order, not the file numbers
    {"moved.pptx", Kind::Pptx, "libreoffice-moved.pdf", Reader::PdfToText},
};

// The studio's language texts come through the global settings record.
class DocumentImport : public ::testing::Test
{
protected:
    DocumentImport() { TAyar::SetGlobal(&m_record); }
    ~DocumentImport() override { TAyar::SetGlobal(nullptr); }

    TAyar m_record;
};

} // namespace

TEST_F(DocumentImport, TakesTheWordsAnIndependentReaderTakes)
{
    for (const WordsCase &c : kWordsCases) {
        SCOPED_TRACE(c.file);
        const QString reference = dataFile(QString::fromLatin1(c.reference));
        QStringList expected;
        switch (c.reader) {
        case Reader::Pandoc:
            expected = importtest::pandocWords(reference);
            break;
        case Reader::PdfToText:
            expected = importtest::pdfWords(reference);
            break;
        case Reader::SavedText:
            expected = importtest::words(QString::fromUtf8(testsupport::TempDir::read(reference)));
            break;
        }
        ASSERT_GT(expected.size(), 10);
        EXPECT_EQ(importedWords(c.kind, dataFile(QString::fromLatin1(c.file))), expected);
    }
}

TEST_F(DocumentImport, KeepsTheFormattingOfWordAndRtfDocuments)
{
    // Both written by LibreOffice from sample.html
    const auto docx = studio::docxFileToHtml(dataFile(QStringLiteral("libreoffice.docx")));
    const auto rtf = studio::rtfFileToHtml(dataFile(QStringLiteral("libreoffice.rtf")));
    for (const auto &html : {docx, rtf}) {
        ASSERT_TRUE(html);
        for (const char *expected : {
                 "<h1>",
                 "Evening News",
                 "<h2>",
                 "<h3>",
                 "taxes &amp; fees &lt; last year",
                 "<span style=\"font-weight:bold\">Bold words</span>",
                 "<span style=\"font-style:italic\">italic words</span>",
                 "<span style=\"text-decoration:underline\">underlined words</span>",
                 "<p style=\"text-align:center\">A centred line",
                 "<span style=\"color:#FF0000\">red words</span>",
                 "<span style=\"font-size:20pt\">big words</span>",
                 "snow in the north.<br>A second line",
                 "<p style=\"text-align:right\">Final score",
                 "<p>Ankara</p>",
             }) {
            EXPECT_TRUE(html->contains(QString::fromUtf8(expected))) << expected << "\nin\n"
                                                                     << html->toStdString();
        }
    }
}

TEST(TextDecoding, TakesTheMarkTheCharsetUtf8OrTheWindowsCodePage)
{
    const QString turkish = QStringLiteral("Şişli ğüİı");
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool html;
        QLocale locale;
        QString expected;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + turkish.toUtf8(), false, en, turkish},
        {"UTF-8 without a mark", turkish.toUtf8(), false, en, turkish},
        {"UTF-16 with its mark",
         QByteArray("\xFF\xFE", 2)
             + QByteArray(reinterpret_cast<const char *>(turkish.utf16()), turkish.size() * 2),
         false, en, turkish},
        {"HTML declaring its charset", "<meta charset=\"windows-1254\"><p>\xDE\x69\xFEli</p>", true,
         en, QStringLiteral("<meta charset=\"windows-1254\"><p>Şişli</p>")},
        {"HTML declaring it in a content type",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-9\">\xDE", true,
         en,
         QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=iso-8859-9\">Ş")},
        {"a declared charset is not looked for in text files", "charset=windows-1254 \xDE", false,
         en, QStringLiteral("charset=windows-1254 Þ")},
        {"no mark and no UTF-8: the Turkish user's Windows code page", "\xDE\x69\xFEli", false, tr,
         QStringLiteral("Şişli")},
        {"no mark and no UTF-8: the English user's Windows code page", "caf\xE9 \x93q\x94", false,
         en, QStringLiteral("café “q”")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(studio::decodeDocumentText(c.bytes, c.html, c.locale), c.expected);
    }
}

// A Windows-1254 text file without a mark reads by the studio's language, whatever the system's.
TEST_F(DocumentImport, TheCodePageFollowsTheStudiosLanguage)
{
    testsupport::TempDir dir;
    m_record.DizinProgram = dir.path() + QStringLiteral("/");
    dir.write(QStringLiteral("Lang/TR.lang"), "[General]\nOK=Tamam\n");
    const QByteArray windows1254 = "ba\xFEl\xFD\xF0\xFD";
    ASSERT_TRUE(TProYardimci::DilYukle(QStringLiteral("TR")));
    EXPECT_EQ(studio::documentLocale().language(), QLocale::Turkish);
    EXPECT_EQ(studio::decodeDocumentText(windows1254, false), QStringLiteral("başlığı"));
    ASSERT_TRUE(TProYardimci::DilYukle(QLatin1String(TProYardimci::kIngilizce)));
    EXPECT_EQ(studio::documentLocale().language(), QLocale::English);
    EXPECT_EQ(studio::decodeDocumentText(windows1254, false), QStringLiteral("baþlýðý"));
}

TEST_F(DocumentImport, ZipBombsAndBrokenArchivesCannotBeOpened)
{
    testsupport::TempDir dir;
    const QString notZip = dir.write(QStringLiteral("not.pptx"), "no archive");
    struct Case
    {
        QString path;
        bool pptx;
    } cases[] = {
        {dataFile(QStringLiteral("bomb.pptx")), true},
        {dataFile(QStringLiteral("liar.pptx")), true},
        {notZip, true},
        {dataFile(QStringLiteral("missing.pptx")), true},
        {dataFile(QStringLiteral("bomb.docx")), false},
        {notZip, false},
        {dataFile(QStringLiteral("pandoc.pptx")), false}, // an archive without a Word document
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto html = c.pptx ? studio::pptxFileToHtml(c.path) : studio::docxFileToHtml(c.path);
        ASSERT_FALSE(html);
        EXPECT_EQ(html.error(), QStringLiteral("The file could not be opened!"));
    }
}

TEST(PdfText, PagesWithoutTextAreLeftOut)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("three.pdf"));
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
        painter.drawText(QPointF(500, 1000), QStringLiteral("First <page> & more"));
        writer.newPage();
        writer.newPage();
        painter.drawText(QPointF(500, 1000), QStringLiteral("Third page"));
    }
    // Each page's text and two line ends: the pages are parted by one empty line.
    EXPECT_EQ(TStudio::DosyaPdfMetinGetir(path),
              QStringLiteral("First <page> & more\r\n\r\nThird page\r\n\r\n"));
}

TEST(PdfText, ALongPdfIsReadInPageOrder)
{
    // Long documents are read by several threads
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
        for (int page = 1; page <= 70; ++page) {
            if (page > 1)
                writer.newPage();
            painter.drawText(QPointF(500, 1000), QStringLiteral("Page %1 of 70").arg(page));
        }
    }
    const QStringList expected = importtest::pdfWords(path);
    ASSERT_EQ(expected.size(), 70 * 4);
    EXPECT_EQ(importtest::words(TStudio::DosyaPdfMetinGetir(path).value_or(QString())), expected);
}

TEST(PdfText, AMissingFileIsEmptyAndADamagedOneFails)
{
    testsupport::TempDir dir;
    EXPECT_EQ(TStudio::DosyaPdfMetinGetir(dir.filePath(QStringLiteral("none.pdf"))), QString());
    EXPECT_FALSE(TStudio::DosyaPdfMetinGetir(dir.write(QStringLiteral("bad.pdf"), "%PDF-1.4 no")));
}

TEST(ImportApi, AcceptsDroppedFilesByExtension)
{
    EXPECT_TRUE(studio::isAcceptedDocument(QStringLiteral("/home/a/Show.PDF")));
    EXPECT_TRUE(studio::isAcceptedDocument(QStringLiteral("story.quillon")));
    EXPECT_FALSE(studio::isAcceptedDocument(QStringLiteral("/home/a/old.doc")));
    EXPECT_FALSE(studio::isAcceptedDocument(QStringLiteral("/home/a.txt/readme")));
    EXPECT_FALSE(studio::isAcceptedDocument(QStringLiteral("/usr/bin/tool.exe")));
}

TEST(ImportApi, PastedRtfBecomesHtml)
{
    EXPECT_TRUE(studio::pastedRtfToHtml("{\\rtf1\\ansi {\\b Bold} & <plain>\\par}")
                    .contains(QStringLiteral("<p><span style=\"font-weight:bold\">Bold</span> "
                                             "&amp; &lt;plain&gt;</p>")));
    EXPECT_EQ(studio::pastedRtfToHtml("no rtf"), QString());
}
