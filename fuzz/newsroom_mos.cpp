// Feeds arbitrary bytes to one MOS connection's receive buffer, in two pieces cut where the input
// says, parses every message it cuts and turns its story body into prompter HTML. Checks that the
// buffer never holds a complete message it failed to hand out, that the cut point of a read
// changes nothing, and that the parser gives what the plain scan (search the closing tag of every
// element from the start) gives on messages small enough for that scan.
//
// Messages from peers run to megabytes, so inputs up to 8 MiB are tried unless -max_len says
// otherwise.
#include "maxlength.h"

#include <newsroom/TMosOturum.h>
#include <newsroom/TMosXml.h>
#include <newsroom/mossettings.h>
#include <newsroom/mosstorybody.h>

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QStringList Messages(const QByteArray &bytes, qsizetype cut)
{
    TMosOturum session(16 * 1024 * 1024);
    QStringList messages;
    for (const QByteArray &piece : {bytes.left(cut), bytes.mid(cut)}) {
        session.VeriEkle(piece);
        QString message;
        while (session.MesajKes(message))
            messages.append(message);
    }
    if (session.Havuz.contains(QStringLiteral("</mos>")))
        std::abort();
    return messages;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The top-level elements by the plain scan: for every opening tag, the first closing tag of its
// name anywhere after the scan position; a name holding "<" is never closed.
TXmlOgeDizi PlainScan(const QString &text)
{
    TXmlOgeDizi elements;
    const qsizetype p = text.indexOf(QStringLiteral("<mos>"));
    const qsizetype end = text.lastIndexOf(QStringLiteral("</mos>"));
    qsizetype begin = p + 5;
    for (;;) {
        const qsizetype lt = text.indexOf(u'<', begin);
        if (lt < 0 || lt >= end)
            break;
        const qsizetype gt = text.indexOf(u'>', lt + 1);
        if (gt < 0 || gt >= end)
            break;
        const QString tag = text.mid(lt + 1, gt - lt - 1);
        if (tag.startsWith(u'/'))
            break;
        qsizetype blank = 0;
        while (blank < tag.size() && !IsBlank(tag[blank]))
            ++blank;
        TXmlOge element;
        element.Etiket = tag.left(blank);
        element.Parametre = blank < tag.size() ? tag.mid(blank + 1) : QString();
        const QString close = QStringLiteral("</") + element.Etiket + u'>';
        const qsizetype closeAt = element.Etiket.contains(u'<') ? -1 : text.indexOf(close, begin);
        if (closeAt >= 0 && closeAt + close.size() <= end) {
            if (closeAt > gt)
                element.Deger = text.mid(gt + 1, closeAt - gt - 1);
            begin = closeAt + close.size();
        } else {
            begin = gt + 1;
        }
        elements.append(element);
    }
    return elements;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char maxLen[] = "-max_len=8388608";
    defaultMaxLength(argc, argv, maxLen);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes
        = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const QStringList split = Messages(bytes, qsizetype(data[0]) % (bytes.size() + 1));
    if (split != Messages(bytes, 0))
        std::abort();
    newsroom::MosSettings settings;
    settings.hideParagraphs = true;
    for (const QString &message : split) {
        TMosXml xml;
        if (!xml.ParseMosMessage(message))
            continue;
        if (message.size() <= 64 * 1024) {
            const TXmlOgeDizi plain = PlainScan(message);
            if (plain.size() != xml.Ogeler.size())
                std::abort();
            for (qsizetype i = 0; i < plain.size(); ++i) {
                if (plain[i].Etiket != xml.Ogeler[i].Etiket || plain[i].Deger != xml.Ogeler[i].Deger
                    || plain[i].Parametre != xml.Ogeler[i].Parametre)
                    std::abort();
            }
        }
        MosStoryToPrompterHtml(xml.MainElementValue(QStringLiteral("storyBody")), settings);
        xml.MainElementBlocks(QStringLiteral("story"));
    }
    return 0;
}
