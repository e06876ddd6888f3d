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
    const qsizetype from = std::max<qsizetype>(0, FTaranan - (kMosClose.size() - 1));
    const qsizetype close = Havuz.indexOf(kMosClose, from);
    if (close < 0) {
        FTaranan = Havuz.size();
        return false;
    }
    const qsizetype open = Havuz.indexOf(kMosOpen);
    if (open >= 0 && open < close)
        Mesaj = Havuz.mid(open, close + kMosClose.size() - open);
    Havuz.remove(0, close + kMosClose.size());
    FTaranan = 0;
    return true;
}
