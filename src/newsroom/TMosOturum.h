#pragma once

// The receive buffer of one MOS connection: decodes the UTF-16 big-endian byte stream with one
// decoder kept across reads (so an odd byte or a surrogate pair split between reads decodes
// correctly) and cuts it into messages from "<mos>" to "</mos>". One owner; not shared between
// threads.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

class TMosOturum
{
public:
    explicit TMosOturum(qsizetype HavuzSiniri);

    // What has not been cut yet; after MesajKes returned false it holds no "</mos>".
    QString Havuz;

    // Characters of a refused message kept for its identifiers.
    static constexpr qsizetype kReddedilenBas = 4096;

    void VeriEkle(const QByteArray &Veri);
    // Cuts Havuz up to and including its first "</mos>"; false when there is none yet. Mesaj
    // gets the text from the first "<mos>" before that "</mos>", or is empty when no message
    // starts before it (the text is dropped). For a message that was refused (Reddet), Mesaj
    // gets its first kReddedilenBas characters and Reddedildi, when given, is set.
    bool MesajKes(QString &Mesaj, bool *Reddedildi = nullptr);
    // Havuz holds more than the limit: no message that long is accepted.
    bool SinirAsildi() const { return Tutulan() > FHavuzSiniri; }
    // Characters held of the unfinished message.
    qsizetype Tutulan() const { return Havuz.size() - FBas; }
    // Refuses the unfinished message (once MesajKes returned false): its first characters are
    // kept, the rest of it up to its "</mos>" is dropped as it arrives; then MesajKes reports it
    // refused and cutting goes on.
    void Reddet();

private:
    // Drops what Metin holds of a refused message; false while its "</mos>" has not come.
    bool ReddedileniAt(const QString &Metin);

    QStringDecoder FCozucu;
    qsizetype FBas = 0; // Havuz before this position has been cut
    qsizetype FTaranan = 0; // Havuz holds no "</mos>" before this position
    qsizetype FHavuzSiniri;
    bool FReddediliyor = false; // a refused message is being dropped
    bool FReddedildi = false; // a refused message has ended and is not reported yet
    QString FReddedilenBas; // its first characters
    QString FKuyruk; // the last characters dropped, where a "</mos>" may have begun
};
