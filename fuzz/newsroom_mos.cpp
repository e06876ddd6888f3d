// Feeds arbitrary bytes to one MOS connection's receive buffer, in two pieces cut where the input
// says, parses every message it cuts and turns its story body into prompter HTML. Checks that the
// buffer never holds a complete message it failed to hand out and that the cut point of a read
// changes nothing.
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
    TMosOturum session(1 << 20);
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

} // namespace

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
        MosStoryToPrompterHtml(xml.MainElementValue(QStringLiteral("storyBody")), settings);
    }
    return 0;
}
