/*
 * Checks the document file functions on real files in a temporary folder: picking a kind from the
 * extension, the size limit, decoding text, and writing the .quillon, print and PDF forms. For
 * .quillon and PDF, a script passes through a ScriptEditor, is written to disk, and a separate
 * program (python3 or pdftotext) turns the file back into text. The expected pieces are then
 * searched for in order, each search starting after the last hit. Both of these tests share
 * kScript, styleCss() and run(), and skip themselves when their program is not installed.
 */
#include <studio/editor/documentfile.h>
#include <studio/editor/scripteditor.h>

#include <common/editorstylesheet.h>

#include <support/tempdir.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace studio;

namespace {

// Every element of the script's vocabulary, with ids, names and page numbers.
const QString kScript = QStringLiteral(
    "<p>intro <bookmark></bookmark></p>"
    "<h1 id=\"aaaaaaaaaaaa\" name=\"12\"><pagenum>[12]</pagenum>{First story}</h1>"
    "<p><storyPresenter>ANNA</storyPresenter></p>"
    "<p>Text <cc>caption</cc> <storyItem>item</storyItem> <pi>(pause)</pi><promptercursor/>"
    "more</p>"
    "<p type=\"comment\">[camera two]</p>"
    "<p>a<hidden>secret</hidden></p>"
    "<h1 id=\"bbbbbbbbbbbb\" name=\"13\">Second story</h1><p>b &amp; c</p>");

// Both editors of the round trip get this same sheet, so a difference between their scripts cannot
// come from the style.
QString styleCss()
{
    EditorStyleArgs a;
    a.FontSize = 40;
    a.Background = 0xFF000000;
    a.TextColor = 0xFFFFFFFF;
    return EditorStyleSheetText(a);
}

// Runs a program and gives its standard output; empty when it is missing or fails.
QByteArray run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    // The channel is closed even when there is no input, so that a program reading its standard
    // input sees the end of it and does not wait for more.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A failed assert in the Python script below ends python3 with a code other than 0, so a file
    // without its byte-order mark gives no lines at all, and the caller's check for an empty list
    // catches it.
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// python3's html.parser: one line per start tag (with its attributes), empty tag and end tag.
const char kHtmlParser[] = R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def handle_starttag(self, tag, attrs):
        print(' '.join(['start', tag] + ['%s=%s' % a for a in attrs]))
    def handle_startendtag(self, tag, attrs):
        print('empty', tag)
    def handle_endtag(self, tag):
        print('end', tag)
    def handle_data(self, data):
        if data.strip():
            print('text', data.strip())
data = open(sys.argv[1], 'rb').read()
assert data.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
P().feed(data[3:].decode('utf-8'))
)";

} // namespace

TEST(DocumentFile, KindFollowsTheLowerCasedExtension)
{
    struct Case
    {
        const char *path;
        DocumentKind kind;
    };
    // Notes.TXT, a.HTML and b.PDF prove the lower-casing; notes.md and noextension show that an
    // unknown extension and a missing one both give Other.
    const Case cases[] = {
        {"Show.quillon", DocumentKind::Quillon},
        {"Notes.TXT", DocumentKind::Text},
        {"a.htm", DocumentKind::Html},
        {"a.HTML", DocumentKind::Html},
        {"a.rtf", DocumentKind::Rtf},
        {"a.docx", DocumentKind::Docx},
        {"a.pptx", DocumentKind::Pptx},
        {"b.PDF", DocumentKind::Pdf},
        {"notes.md", DocumentKind::Other},
        {"noextension", DocumentKind::Other},
    };
    // The ten cases fail on the same line, so the trace is what tells which path was wrong.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(documentKind(QString::fromLatin1(c.path)), c.kind);
    }
}

TEST(DocumentFile, AHundredMegabytesStillOpensOneByteMoreDoesNot)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kLargestDocument)); // sparse: no 100 MB written
    file.close();
    // Compared with false instead of using EXPECT_FALSE: the result can also be without a value,
    // and a result that holds false still counts as true when tested by itself.
    EXPECT_EQ(documentTooBig(path), false);
    // The file is closed by now; resize() then works through its name.
    ASSERT_TRUE(file.resize(kLargestDocument + 1));
    EXPECT_EQ(documentTooBig(path), true);
    // A missing file has no size to judge, so the answer is neither yes nor no but no value.
    EXPECT_FALSE(documentTooBig(dir.filePath(QStringLiteral("missing.txt"))).has_value());
}

TEST(DocumentFile, PlainTextShowsAsTyped)
{
    // Text without a line end gets no paragraph or other wrapper; only its markup characters are
    // replaced, so a typed <b cannot become an element.
    EXPECT_EQ(plainTextToHtml(QStringLiteral("a<b & c")), QStringLiteral("a&lt;b &amp; c"));
    // The three kinds of line end all become <br> plus \r\n. The pair \r\n counts once:
    // "one\r\ntwo" gives one break, not two.
    EXPECT_EQ(plainTextToHtml(QStringLiteral("one\r\ntwo\nthree\rfour")),
              QStringLiteral("one<br>\r\ntwo<br>\r\nthree<br>\r\nfour"));
    // What the editor shows of it is what was typed.
    ScriptEditor editor;
    editor.setScriptHtml(plainTextToHtml(QStringLiteral("a<b & c\nx > y")));
    EXPECT_EQ(editor.plainText(), QStringLiteral("a<b & c\nx > y"));
}

TEST(DocumentFile, ReadsTheEncodingTheFileCarries)
{
    testsupport::TempDir dir;
    const QString text = QStringLiteral("\u00C7a\u011F <b>");
    // UTF-16 with its little-endian mark, built by hand with the low byte first: U+00C7 becomes C7
    // 00 and U+011F becomes 1F 01.
    QByteArray utf16("\xFF\xFE");
    for (QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    // The mark selects the encoding and is then dropped: the result equals the text with no U+FEFF
    // in front. The third file has no mark and is taken as UTF-8 because its bytes are valid as
    // such. In the fourth, E9 would begin a longer UTF-8 sequence but the file ends there, so it
    // is read as one Latin-1 character.
    EXPECT_EQ(readDocumentText(dir.write(QStringLiteral("a.txt"), utf16), false), text);
    EXPECT_EQ(
        readDocumentText(dir.write(QStringLiteral("b.txt"), "\xEF\xBB\xBF" + text.toUtf8()), false),
        text);
    EXPECT_EQ(readDocumentText(dir.write(QStringLiteral("c.txt"), text.toUtf8()), false), text);
    // No valid UTF-8: Latin-1.
    EXPECT_EQ(readDocumentText(dir.write(QStringLiteral("d.txt"), "caf\xE9"), false),
              QStringLiteral("caf\u00E9"));
    EXPECT_FALSE(readDocumentText(dir.filePath(QStringLiteral("none.txt")), false).has_value());
}

TEST(DocumentFile, QuillonRoundTripKeepsTheScriptForARealHtmlParser)
{
    // Given a list of folders, findExecutable looks only there and not in PATH.
    const QString python
        = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempDir dir;
    ScriptEditor editor;
    editor.setStyleSheetText(styleCss());
    editor.setScriptHtml(kScript);
    const QString path = dir.filePath(QStringLiteral("Show.quillon"));
    ASSERT_TRUE(writeQuillonFile(path, editor.scriptHtml()));

    const QByteArray bytes = testsupport::TempDir::read(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html>"));
    EXPECT_TRUE(bytes.endsWith("</html>"));

    const QString script = dir.write(QStringLiteral("parse.py"), kHtmlParser);
    const QStringList lines
        = QString::fromUtf8(run(python, {script, path})).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The names follow the parser, not kScript: it lower-cases tags, so storyPresenter comes out
    // as storypresenter, and it decodes &amp; to &. Attributes print in the order of the file, so
    // id before name is part of the check. The list is a selection; other lines, such as the end
    // tags, may stand in between.
    const QStringList wanted {
        QStringLiteral("start html"),
        QStringLiteral("start bookmark"),
        QStringLiteral("start h1 id=aaaaaaaaaaaa name=12"),
        QStringLiteral("start pagenum"),
        QStringLiteral("text [12]"),
        QStringLiteral("text {First story}"),
        QStringLiteral("start storypresenter"),
        QStringLiteral("text ANNA"),
        QStringLiteral("start cc"),
        QStringLiteral("start storyitem"),
        QStringLiteral("start pi"),
        QStringLiteral("empty promptercursor"),
        QStringLiteral("start p type=comment"),
        QStringLiteral("start hidden"),
        QStringLiteral("text secret"),
        QStringLiteral("start h1 id=bbbbbbbbbbbb name=13"),
        QStringLiteral("text b & c"),
        QStringLiteral("end html"),
    };
    // Every wanted line, in this order.
    qsizetype at = 0;
    for (const QString &w : wanted) {
        // Whole lines are compared, so "start p type=comment" cannot match a plain "start p". A
        // line that is absent, or present only before at, gives -1, which is below at in either
        // case; one check covers both.
        const qsizetype found = lines.indexOf(w, at);
        EXPECT_GE(found, at) << w.toStdString() << " missing or out of order in\n"
                             << lines.join(u'\n').toStdString();
        // After a miss, at stays where it was, so the lines that follow are still looked for and
        // one missing line does not make the rest fail.
        if (found >= 0)
            at = found + 1;
    }

    // Read back and written again, the script is the same.
    ScriptEditor again;
    again.setStyleSheetText(styleCss());
    const auto text = readDocumentText(path, true);
    ASSERT_TRUE(text);
    again.setScriptHtml(*text);
    // Compared with the first editor's output and not with kScript: what must hold is that a trip
    // through the file changes nothing, even where the editor words the markup differently from
    // its input.
    EXPECT_EQ(again.scriptHtml(), editor.scriptHtml());
}

TEST(DocumentFile, ThePrintFileHasNoFontSizes)
{
    testsupport::TempDir dir;
    const QString folder = dir.path() + u'/';
    const QString html = QStringLiteral("<p><span style=\"font-size:40px; "
                                        "color:#FF0000\">big</span> <font size=\"7\">x</font></p>");
    const auto first = writePrintFile(folder, html);
    ASSERT_TRUE(first);
    // The name is fixed, which is why a second print lands on the same file.
    EXPECT_EQ(*first, folder + QStringLiteral("~qnprint.htm"));
    const QByteArray bytes = testsupport::TempDir::read(*first);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains("font-size")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("size=")) << bytes.toStdString();
    // The colour stands in the same style attribute as the font size, so dropping the whole
    // attribute would fail here.
    EXPECT_TRUE(bytes.contains("color:#FF0000"));
    // Printing again replaces the file.
    ASSERT_TRUE(writePrintFile(folder, QStringLiteral("<p>second</p>")));
    EXPECT_TRUE(testsupport::TempDir::read(*first).contains("second"));
    // "big" was only in the first text; finding it now would mean that the old content was kept.
    EXPECT_FALSE(testsupport::TempDir::read(*first).contains("big"));
}

TEST(DocumentFile, TheExportedPdfHoldsTheScriptsWordsInOrder)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    testsupport::TempDir dir;
    ScriptEditor editor;
    editor.setStyleSheetText(styleCss());
    editor.setScriptHtml(kScript);
    const QString path = dir.filePath(QStringLiteral("Show.pdf"));
    ASSERT_TRUE(exportPdf(path, editor.scriptHtml()));
    // Without white space: the PDF places some words by position, not by blanks.
    const QString text = QString::fromUtf8(run(pdftotext, {path, QStringLiteral("-")}))
                             .remove(QRegularExpression(QStringLiteral("\\s")));
    // The heading is wanted without its braces, and the page number is not asked for, so the test
    // leaves open how the PDF shows those.
    const QStringList words {QStringLiteral("intro"),        QStringLiteral("First story"),
                             QStringLiteral("ANNA"),         QStringLiteral("caption"),
                             QStringLiteral("(pause)"),      QStringLiteral("[camera two]"),
                             QStringLiteral("Second story"), QStringLiteral("b & c")};
    qsizetype at = 0;
    for (QString w : words) {
        // The extracted text has no white space left, so the words must lose theirs too: "First
        // story" is searched as "Firststory" and "b & c" as "b&c".
        w.remove(u' ');
        const qsizetype found = text.indexOf(w, at);
        EXPECT_GE(found, at) << w.toStdString() << " not found in order in: " << text.toStdString();
        // The next search starts behind the whole word, so two hits cannot overlap.
        if (found >= 0)
            at = found + w.size();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("secret"))); // hidden content stays hidden
    // exportPdf does not make missing folders; it reports the failure through its result.
    EXPECT_FALSE(exportPdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), kScript));
}
