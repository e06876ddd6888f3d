// Import of large documents into the editor's HTML, the way the open command converts them: a
// 100-page DOCX (read, then cleaned) and a 100-slide PPTX written by pandoc, a 100-page PDF
// written by Qt (its text). The goal is under one second each.
#include <studio/import/TProYardimci_Aktar.h>
#include <studio/import/TStudio.h>
#include <studio/import/documentimport.h>

#include <common/TAyar.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Points at main's temporary directory, which main sets before pandocFile and pdfFile use it;
// neither checks for null.
QTemporaryDir *g_dir = nullptr;

// About a page of text: a heading and five paragraphs of some 90 words.
QString pageOfText(int page)
{
    QString text = QStringLiteral("# Story %1\n\n").arg(page);
    for (int p = 0; p < 5; ++p) {
        // The numbers slide with page and paragraph, so neighbouring paragraphs differ: on page 1
        // the first runs from word7 to word96 and the second starts at word20.
        for (int w = 0; w < 90; ++w)
            text += QStringLiteral("word%1 ").arg((page * 7 + p * 13 + w) % 1000);
        text += QStringLiteral("**bold** and *italic* text.\n\n");
    }
    return text;
}

// Pandoc reads the Markdown from its standard input and picks the output format from the extension
// of name, so .docx and .pptx need no further option.
QString pandocFile(const QString &name, const QString &markdown)
{
    const QString path = g_dir->filePath(name);
    QProcess pandoc;
    pandoc.start(QStringLiteral(QUILLON_PANDOC), {QStringLiteral("-o"), path});
    pandoc.waitForStarted();
    pandoc.write(markdown.toUtf8());
    // Pandoc converts only once its input ends; with the channel left open, the wait below would
    // run its full five minutes.
    pandoc.closeWriteChannel();
    pandoc.waitForFinished(300000);
    if (pandoc.exitCode() != 0)
        std::fprintf(stderr, "pandoc failed: %s\n", pandoc.readAllStandardError().constData());
    return path;
}

// Returning destroys the painter before the writer, and that completes the PDF on disk.
QString pdfFile()
{
    const QString path = g_dir->filePath(QStringLiteral("hundred.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    // Measured after setFont, so the line spacing belongs to the font that is drawn.
    const int lineHeight = painter.fontMetrics().height();
    for (int page = 0; page < 100; ++page) {
        // The writer starts on its first page already; a newPage there would leave a blank one in
        // front.
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 45; ++line) {
            QString text;
            for (int w = 0; w < 11; ++w)
                text += QStringLiteral("word%1 ").arg((page * 45 + line * 11 + w) % 1000);
            // The y coordinate is the text's baseline, so the first line sits one line height down
            // instead of above the page's top edge.
            painter.drawText(QPointF(0, (line + 1) * lineHeight), text);
        }
    }
    return path;
}

using Converter = tessaris::Result<QString> (*)(const QString &path);

// Chains the cleaning to the read, so the DOCX timing covers both.
tessaris::Result<QString> docx(const QString &path)
{
    return studio::docxFileToHtml(path).map(TProYardimci::EditorHtmlDuzelt);
}

void importFile(benchmark::State &state, Converter convert, const QString &path)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const auto imported = convert(path);
        if (!imported) {
            state.SkipWithError(imported.error().toUtf8().constData());
            return;
        }
        size = imported->size();
        benchmark::DoNotOptimize(size);
    }
    // The length of the last conversion's HTML or text, which shows that the timing covers real
    // output.
    state.counters["chars"] = double(size);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Set as the global settings before the imports run, and unset before this local object goes
    // away.
    TAyar record;
    TAyar::SetGlobal(&record);
    QTemporaryDir dir;
    g_dir = &dir;

    QString document;
    for (int page = 1; page <= 100; ++page)
        document += pageOfText(page);
    const QString docxPath = pandocFile(QStringLiteral("hundred.docx"), document);

    QString slides;
    for (int slide = 1; slide <= 100; ++slide) {
        slides += QStringLiteral("# Slide %1\n\n").arg(slide);
        for (int item = 0; item < 6; ++item)
            slides += QStringLiteral("- point %1 of slide %2 with a few more words\n")
                          .arg(item)
                          .arg(slide);
        // The blank line ends the list, so the next # line is read as a heading and starts a new
        // slide.
        slides += u'\n';
    }
    const QString pptx = pandocFile(QStringLiteral("hundred.pptx"), slides);
    const QString pdf = pdfFile();

    // Registered at run time because the path exists only now; the documents are already written,
    // so making them is not timed.
    benchmark::RegisterBenchmark("Import/Docx100Pages", importFile, &docx, docxPath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Import/Pptx100Slides", importFile, &studio::pptxFileToHtml, pptx)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Import/Pdf100Pages", importFile, &TStudio::DosyaPdfMetinGetir,
                                 pdf)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TAyar::SetGlobal(nullptr);
    return 0;
}
