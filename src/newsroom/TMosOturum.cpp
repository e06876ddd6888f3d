#include "TMosOturum.h"

namespace {

const QString kMosOpen = QStringLiteral("<mos>");
const QString kMosClose = QStringLiteral("</mos>");
// A buffer this long holds the start of a long message.
constexpr qsizetype kBuyukHavuz = 512 * 1024;

} // namespace

TMosOturum::TMosOturum(qsizetype HavuzSiniri)
    : FCozucu(QStringConverter::Utf16BE, QStringConverter::Flag::ConvertInitialBom)
    , FHavuzSiniri(HavuzSiniri)
{ }

void TMosOturum::VeriEkle(const QByteArray &Veri)
{
    const QString metin = FCozucu.decode(Veri);
    if (FReddediliyor) {
        ReddedileniAt(metin);
        return;
    }
    if (Havuz.size() >= kBuyukHavuz && Havuz.capacity() < FHavuzSiniri) {
        // A long message is coming: room for the longest one is set aside at once, so the buffer
        // is never copied into a larger one while it grows (the pages are taken as it fills).
        Havuz.reserve(FHavuzSiniri + metin.size());
    }
    Havuz += metin;
}

bool TMosOturum::ReddedileniAt(const QString &Metin)
{
    const QString bakilan = FKuyruk + Metin;
    const qsizetype close = bakilan.indexOf(kMosClose);
    if (close < 0) {
        FKuyruk = bakilan.right(kMosClose.size() - 1);
        return false;
    }
    FReddediliyor = false;
    FReddedildi = true;
    FKuyruk.clear();
    Havuz = bakilan.mid(close + kMosClose.size());
    FBas = 0;
    FTaranan = 0;
    return true;
}

void TMosOturum::Reddet()
{
    if (FReddediliyor || FReddedildi)
        return;
    const QStringView kalan = QStringView(Havuz).mid(FBas);
    const qsizetype open = kalan.indexOf(kMosOpen);
    FReddedilenBas = open < 0 ? QString() : kalan.mid(open, kReddedilenBas).toString();
    FReddediliyor = true;
    // MesajKes found no "</mos>" in it; one may begin in its last characters.
    FKuyruk = kalan.right(kMosClose.size() - 1).toString();
    Havuz = QString(); // the memory goes with it
    FBas = 0;
    FTaranan = 0;
}

bool TMosOturum::MesajKes(QString &Mesaj, bool *Reddedildi)
{
    Mesaj.clear();
    if (Reddedildi)
        *Reddedildi = false;
    if (FReddedildi) {
        FReddedildi = false;
        Mesaj = std::exchange(FReddedilenBas, QString());
        if (Reddedildi)
            *Reddedildi = true;
        return true;
    }
    if (FReddediliyor)
        return false;
    // A "</mos>" may straddle the end of the text searched last time.
    const qsizetype from = std::max(FBas, FTaranan - (kMosClose.size() - 1));
    const qsizetype close = Havuz.indexOf(kMosClose, from);
    if (close < 0) {
        // Everything cut is dropped at once, so the cuts of one read cost no more than the read.
        Havuz.remove(0, FBas);
        if (Havuz.capacity() > kBuyukHavuz && Havuz.size() < kBuyukHavuz / 4)
            Havuz.squeeze(); // the room a long message took goes with it
        FTaranan = Havuz.size();
        FBas = 0;
        return false;
    }
    // Only the text before this "</mos>" is searched for the "<mos>" that opens the message.
    const qsizetype open = QStringView(Havuz).mid(FBas, close - FBas).indexOf(kMosOpen);
    if (open >= 0)
        Mesaj = Havuz.mid(FBas + open, close + kMosClose.size() - FBas - open);
    FBas = close + kMosClose.size();
    FTaranan = FBas;
    return true;
}
