#include "TMosOturum.h"

namespace {

const QString kMosOpen = QStringLiteral("<mos>");
const QString kMosClose = QStringLiteral("</mos>");

} // namespace

TMosOturum::TMosOturum(qsizetype HavuzSiniri)
    : FCozucu(QStringConverter::Utf16BE, QStringConverter::Flag::ConvertInitialBom)
    , FHavuzSiniri(HavuzSiniri)
{ }

void TMosOturum::VeriEkle(const QByteArray &Veri)
{
    Havuz += FCozucu.decode(Veri);
}

bool TMosOturum::MesajKes(QString &Mesaj)
{
    Mesaj.clear();
    // A "</mos>" may straddle the end of the text searched last time.
    const qsizetype from = std::max(FBas, FTaranan - (kMosClose.size() - 1));
    const qsizetype close = Havuz.indexOf(kMosClose, from);
    if (close < 0) {
        // Everything cut is dropped at once, so the cuts of one read cost no more than the read.
        Havuz.remove(0, FBas);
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
