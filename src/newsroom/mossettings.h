#pragma once

// What the MOS servers and the story body conversion read from the studio settings. The studio
// fills it from its settings record on the main thread and hands over a copy.

#include <common/TProYardimci_Gunluk.h>
#include <tessaris/result.h>

#include <QHostAddress>
#include <QString>

#include <functional>

namespace newsroom {

struct MosSettings
{
    QString mosId; // the studio's MOS identifier
    quint16 portLower = 10540; // 0 picks a free port (tests)
    quint16 portUpper = 10541;
    QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    bool logging = false; // dump every received message but heartbeats
    bool hideParagraphs = false; // remove paragraphs written between the two markers
    QString hideStart = QStringLiteral("[");
    QString hideEnd = QStringLiteral("]");
    bool additionalTexts = false; // keep item abstracts as storyItem blocks
    bool headerWithPageNumber = true; // page numbers in story headings
    // A message longer than this many characters is refused (answered with a NACK).
    qsizetype maxBufferChars = 16 * 1024 * 1024;
    // Characters of messages held at once across all MOS connections (received and not yet
    // handed on); a message that would go past it is refused. With the message limit, the
    // connection limit and the unsent limit below this keeps what newsroom peers make the studio
    // hold under 512 MB.
    qsizetype maxHeldChars = 64 * 1024 * 1024;
    // A connection with more than this many bytes of acknowledgements unsent (its peer stopped
    // reading) is closed.
    qint64 maxUnsentBytes = 2 * 1024 * 1024;
};

// Where the MOS servers write their program log lines and message dumps: the program log and
// the MOS dumps unless a caller (a test) hands in others; either may be empty.
struct MosLog
{
    std::function<tessaris::Result<>(const QString &line)> gunlukYaz = TProYardimci::GunlukYaz;
    std::function<tessaris::Result<>(const QString &ip, const QString &title, const QString &xml)>
        logMos = TProYardimci::LogMos;
};

} // namespace newsroom
