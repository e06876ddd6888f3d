#include "TStudio.h"

#include "textdecoding.h"

#include <QFileInfo>
#include <QThread>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Poppler reports what it meets in a damaged file on stderr; the caller reports the failure.
void quietPoppler(const std::string &, void *) { }

// Documents with this many pages or more are read by several threads.
constexpr int kPagesPerThread = 16;

// The text of one page, as the result holds it: lines parted by CR LF, without the page's last
// line end. Poppler ends every line with LF alone and the page with a form feed.
QString pageText(poppler::document &document, int index)
{
    const std::unique_ptr<poppler::page> page(document.create_page(index));
    if (!page)
        return {};
    const poppler::byte_array utf8
        = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    QString t = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    t.remove(QChar(0xFFFE));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (t.endsWith(u'\n') || t.endsWith(u'\f'))
        t.chop(1);
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

} // namespace

tessaris::Result<QString> TStudio::DosyaPdfMetinGetir(const QString &Dosya)
{
    if (!QFileInfo(Dosya).isFile())
        return QString();
    const tessaris::Result<QByteArray> read = studio::readDocumentBytes(Dosya);
    if (!read)
        return tessaris::failure(read.error());
    const QByteArray &bytes = *read;
    poppler::set_debug_error_function(quietPoppler, nullptr);
    // Each reading thread has a document of its own over the same bytes: a poppler document is
    // not to be shared between threads.
    const auto open = [&bytes] {
        std::unique_ptr<poppler::document> document(
            poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
        return document && !document->is_locked() ? std::move(document) : nullptr;
    };
    std::unique_ptr<poppler::document> document = open();
    if (!document)
        return tessaris::failure(
            QStringLiteral("%1 is no PDF document that can be read").arg(Dosya));

    const int pages = document->pages();
    std::vector<QString> texts(size_t(std::max(pages, 0)));
    const int threads
        = std::clamp(std::min(QThread::idealThreadCount(), pages / kPagesPerThread), 1, 4);
    // Thread t reads pages t, t + threads, ...: the pages' costs spread evenly.
    const auto readPages = [&](poppler::document &own, int first) {
        for (int i = first; i < pages; i += threads)
            texts[size_t(i)] = pageText(own, i);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back([&, t] {
            if (const std::unique_ptr<poppler::document> own = open())
                readPages(*own, t);
        });
    }
    readPages(*document, 0);
    for (std::thread &worker : workers)
        worker.join();

    QString result;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            result += text + QStringLiteral("\r\n\r\n");
    }
    return result;
}
