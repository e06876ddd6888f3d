#include "importtesthelpers.h"

#include <studio/import/documentimport.h>

#include <common/TAyar.h>
#include <support/tempdir.h>

#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

using importtest::dataFile;

namespace {

QString importedHtml(const QString &path)
{
    const auto imported = studio::importDocument(path);
    EXPECT_TRUE(imported) << imported.error().message.toStdString();
    return imported ? imported->html : QString();
}

enum class Reader { Pandoc, PdfToText, SavedText };

struct WordsCase
{
    const char *file;
    const char *reference; // the file an independent reader reads
    Reader reader;
};

const WordsCase kWordsCases[] = {
    {"pandoc.docx", "pandoc.docx", Reader::Pandoc},
    {"libreoffice.docx", "libreoffice.docx", Reader::Pandoc},
    // pandoc's own RTF reader loses a character after each \u escape: LibreOffice's text of it
    {"pandoc.rtf", "pandoc-rtf.txt", Reader::SavedText},
    {"libreoffice.rtf", "libreoffice.rtf", Reader::Pandoc},
    {"libreoffice.pdf", "libreoffice.pdf", Reader::PdfToText},
    // pandoc reads no PPTX: LibreOffice's PDF of each presentation is read instead
    {"pandoc.pptx", "pandoc-pptx.pdf", Reader::PdfToText},
    {"libreoffice.pptx", "libreoffice-pptx.pdf", Reader::PdfToText},
};

// The studio's language texts come through the global settings record.
class DocumentImport : public ::testing::Test
{
protected:
    DocumentImport() { TAyar::SetGlobal(&m_record); }
    ~DocumentImport() override { TAyar::SetGlobal(nullptr); }

private:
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
        EXPECT_EQ(importtest::htmlWords(importedHtml(dataFile(QString::fromLatin1(c.file)))),
                  expected);
    }
}

TEST_F(DocumentImport, KeepsTheFormattingOfWordAndRtfDocuments)
{
    // Both written by LibreOffice from sample.html
    for (const char *file : {"libreoffice.docx", "libreoffice.rtf"}) {
        SCOPED_TRACE(file);
        const QString html = importedHtml(dataFile(QString::fromLatin1(file)));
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
            EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected << "\nin\n"
                                                                    << html.toStdString();
        }
    }
}

TEST_F(DocumentImport, TextFilesAreEscapedWithBothKindsOfLineEnd)
{
    testsupport::TempDir dir;
    const QString path = dir.write(QStringLiteral("Notes.TXT"), "a < b & c\r\nsecond\nthird");
    const auto imported = studio::importDocument(path);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->html, QStringLiteral("a &lt; b &amp; c<br>\r\nsecond<br>\r\nthird"));
    EXPECT_TRUE(imported->keepsFile);
    EXPECT_TRUE(imported->modified);
    EXPECT_TRUE(importtest::htmlText(imported->html).startsWith(QStringLiteral("a < b & c\n")));
}

TEST_F(DocumentImport, TextFilesAreDecodedByMarkCharsetUtf8OrTheWindowsCodePage)
{
    const QString turkish = QStringLiteral("Şişli ğüİı");
    struct Case
    {
        const char *what;
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"UTF-8 with its mark", "a.txt", "\xEF\xBB\xBF" + turkish.toUtf8(), turkish},
        {"UTF-8 without a mark", "b.txt", turkish.toUtf8(), turkish},
        {"UTF-16 with its mark", "c.txt",
         QByteArray("\xFF\xFE", 2)
             + QByteArray(reinterpret_cast<const char *>(turkish.utf16()), turkish.size() * 2),
         turkish},
        {"HTML declaring its charset", "d.html",
         "<html><head><meta charset=\"windows-1254\"></head><body>\xDE\x69\xFEli</body></html>",
         QStringLiteral("<html><head></head><body>Şişli</body></html>")},
    };
    testsupport::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto imported
            = studio::importDocument(dir.write(QString::fromLatin1(c.name), c.bytes));
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->html, c.expected);
    }
}

TEST_F(DocumentImport, OpensTheStudiosOwnDocumentUnchangedAndUnmodified)
{
    testsupport::TempDir dir;
    const QByteArray html = "<html><body><h1 id=\"abcdefabcdef\" name=\"1\">Story</h1>"
                            "<p class=\"x\">Text&nbsp;&nbsp;here</p></body></html>";
    const auto imported
        = studio::importDocument(dir.write(QStringLiteral("Show.quillon"), "\xEF\xBB\xBF" + html));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->html, QString::fromUtf8(html));
    EXPECT_TRUE(imported->keepsFile);
    EXPECT_FALSE(imported->modified);
}

TEST_F(DocumentImport, UnlistedTypesAreReadAsHtmlAndCleaned)
{
    testsupport::TempDir dir;
    const auto imported = studio::importDocument(
        dir.write(QStringLiteral("notes.md"), "<p class=\"x\">A&nbsp;&nbsp;B</p>"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->html, QStringLiteral("<p>A B</p>"));
    EXPECT_TRUE(imported->keepsFile);
}

TEST_F(DocumentImport, ConvertedTypesLeaveNoCurrentFile)
{
    for (const char *file : {"pandoc.docx", "pandoc.rtf", "pandoc.pptx", "libreoffice.pdf"}) {
        SCOPED_TRACE(file);
        const auto imported = studio::importDocument(dataFile(QString::fromLatin1(file)));
        ASSERT_TRUE(imported);
        EXPECT_FALSE(imported->keepsFile);
        EXPECT_TRUE(imported->modified);
    }
}

TEST_F(DocumentImport, AFileOfOneHundredMegabytesOpensAndOneByteMoreDoesNot)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(studio::kLargestDocument + 1)); // sparse: no disk used
    file.close();
    const auto tooBig = studio::importDocument(path);
    ASSERT_FALSE(tooBig);
    EXPECT_EQ(tooBig.error().kind, studio::ImportError::TooBig);
    EXPECT_EQ(tooBig.error().message,
              QStringLiteral("File too big!\r\n\r\nFile size must be less than 100 MB."));

    // A file of exactly the limit passes the size test (and then is no archive).
    const QString exact = dir.filePath(QStringLiteral("exact.pptx"));
    QFile exactFile(exact);
    ASSERT_TRUE(exactFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(exactFile.resize(studio::kLargestDocument));
    exactFile.close();
    const auto exactImport = studio::importDocument(exact);
    ASSERT_FALSE(exactImport);
    EXPECT_EQ(exactImport.error().kind, studio::ImportError::CannotOpen);
}

TEST_F(DocumentImport, ZipBombsAndBrokenArchivesCannotBeOpened)
{
    testsupport::TempDir dir;
    const QString notZip = dir.write(QStringLiteral("not.pptx"), "no archive");
    const QString notZipDocx = dir.write(QStringLiteral("not.docx"), "no archive");
    for (const QString &path :
         {dataFile(QStringLiteral("bomb.pptx")), dataFile(QStringLiteral("liar.pptx")),
          dataFile(QStringLiteral("bomb.docx")), notZip, notZipDocx}) {
        SCOPED_TRACE(path.toStdString());
        const auto imported = studio::importDocument(path);
        ASSERT_FALSE(imported);
        EXPECT_EQ(imported.error().kind, studio::ImportError::CannotOpen);
        EXPECT_EQ(imported.error().message, QStringLiteral("The file could not be opened!"));
    }
}

TEST_F(DocumentImport, AMissingFileIsAFailureWithItsReason)
{
    const auto imported = studio::importDocument(QStringLiteral("/nonexistent/story.txt"));
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().kind, studio::ImportError::Failed);
    EXPECT_FALSE(imported.error().message.isEmpty());
}

TEST_F(DocumentImport, PdfPagesWithoutTextAreLeftOut)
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
    const QString html = importedHtml(path);
    // Each page's text and two line ends: the pages are parted by one empty line.
    EXPECT_EQ(html,
              QStringLiteral("First &lt;page&gt; &amp; more<br>\r\n<br>\r\n"
                             "Third page<br>\r\n<br>\r\n"))
        << html.toStdString();
}

TEST_F(DocumentImport, AcceptsDroppedFilesByExtension)
{
    EXPECT_TRUE(studio::isAcceptedDocument(QStringLiteral("/home/a/Show.PDF")));
    EXPECT_TRUE(studio::isAcceptedDocument(QStringLiteral("story.quillon")));
    EXPECT_FALSE(studio::isAcceptedDocument(QStringLiteral("/home/a/old.doc")));
    EXPECT_FALSE(studio::isAcceptedDocument(QStringLiteral("/home/a.txt/readme")));
    EXPECT_FALSE(studio::isAcceptedDocument(QStringLiteral("/usr/bin/tool.exe")));
}

TEST(ClipboardHtml, TakesHtmlThenRtfThenText)
{
    QMimeData html;
    html.setHtml(QStringLiteral("<b>x</b>"));
    html.setData(QStringLiteral("text/rtf"), "{\\rtf1 rtf}");
    html.setText(QStringLiteral("text"));
    EXPECT_EQ(studio::clipboardHtml(html), QStringLiteral("<b>x</b>"));

    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b Bold} & <plain>\\par}");
    rtf.setText(QStringLiteral("Bold & <plain>"));
    const QString fromRtf = studio::clipboardHtml(rtf);
    EXPECT_TRUE(fromRtf.contains(
        QStringLiteral("<p><span style=\"font-weight:bold\">Bold</span> &amp; &lt;plain&gt;</p>")))
        << fromRtf.toStdString();

    QMimeData text;
    text.setText(QStringLiteral("a<b\nc"));
    EXPECT_EQ(studio::clipboardHtml(text), QStringLiteral("a&lt;b<br>\r\nc"));

    EXPECT_EQ(studio::clipboardHtml(QMimeData()), QString());
}

TEST_F(DocumentImport, ALongPdfIsReadInPageOrder)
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
    EXPECT_EQ(importtest::htmlWords(importedHtml(path)), expected);
}
