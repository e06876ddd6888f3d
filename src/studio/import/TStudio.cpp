#include "TStudio.h"

#include <QFile>
#include <QFileInfo>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace {

// Poppler reports what it meets in a damaged file on stderr; the caller reports the failure.
void quietPoppler(const std::string &, void *) { }

} // namespace

tessaris::Result<QString> TStudio::DosyaPdfMetinGetir(const QString &Dosya)
{
    if (!QFileInfo(Dosya).isFile())
        return QString();
    poppler::set_debug_error_function(quietPoppler, nullptr);
    const QByteArray path = QFile::encodeName(Dosya);
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(std::string(path.constData(), size_t(path.size()))));
    if (!document || document->is_locked())
        return tessaris::failure(
            QStringLiteral("%1 is no PDF document that can be read").arg(Dosya));
    QString result;
    const int pages = document->pages();
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page)
            continue;
        const poppler::ustring text
            = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
        const poppler::byte_array utf8 = text.to_utf8();
        QString t = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        t.remove(QChar(0xFFFE));
        // Poppler ends every line with LF alone and the page with a form feed; the script's
        // text uses CR LF, and pages are parted by the two line ends below.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        while (t.endsWith(u'\n') || t.endsWith(u'\f'))
            t.chop(1);
        if (t.isEmpty())
            continue;
        t.replace(u'\n', QStringLiteral("\r\n"));
        result += t + QStringLiteral("\r\n\r\n");
    }
    return result;
}
