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

    void VeriEkle(const QByteArray &Veri);
    // Cuts Havuz up to and including its first "</mos>"; false when there is none yet. Mesaj
    // gets the text from the first "<mos>" before that "</mos>", or is empty when no message
    // starts before it (the text is dropped).
    bool MesajKes(QString &Mesaj);
    // Havuz holds more than the limit: no message that long is accepted.
    bool SinirAsildi() const { return Havuz.size() - FBas > FHavuzSiniri; }

private:
    QStringDecoder FCozucu;
    qsizetype FBas = 0; // Havuz before this position has been cut
    qsizetype FTaranan = 0; // Havuz holds no "</mos>" before this position
    qsizetype FHavuzSiniri;
};
