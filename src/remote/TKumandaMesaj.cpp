#include "TKumandaMesaj.h"

#include <common/TProYardimci_Dil.h>

#include <QStringView>

#include <ctime>

namespace {

struct TypeCode
{
    const char *code;
    TKumandaTur kind;
    const char *displayKey; // nullptr: the kind has no display text
    const char *displayDefault;
};

const TypeCode kTypeCodes[] = {
    {"QN JOG", ktJog, "General_DeviceTypeJog", "Jog"},
    {"QN RFR", ktRfAlici, "General_DeviceTypeRFRcv", "RF Rcv"},
    {"QN RFC", ktRfElcik, "General_DeviceTypeRF", "RF"},
    {"QN BTC", ktBtElcik, nullptr, nullptr},
    {"QN FOOT", ktAyakPedal, "General_DeviceTypePedal", "Pedal"},
    {"QN PEN", ktPen, "General_DeviceTypePen", "Pen"},
};

const TypeCode *findTypeCode(const QString &code)
{
    for (const TypeCode &t : kTypeCodes) {
        if (code == QLatin1String(t.code))
            return &t;
    }
    return nullptr;
}

// The value of the first line named Name (letter case ignored): all text after the line's first
// "=", untrimmed; empty when no line has that name. Lines end with CR LF, CR or LF.
QString value(QStringView body, QLatin1String name)
{
    qsizetype start = 0;
    while (start <= body.size()) {
        qsizetype end = start;
        while (end < body.size() && body[end] != u'\r' && body[end] != u'\n')
            ++end;
        const QStringView line = body.mid(start, end - start);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.first(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).toString();
        if (end >= body.size())
            break;
        start = end + 1; // CR LF counts as one break: the empty line between has no name
    }
    return {};
}

qint32 number(QStringView body, QLatin1String name, qint32 defaultValue)
{
    bool ok = false;
    const qint32 n = value(body, name).toInt(&ok, 10);
    return ok ? n : defaultValue;
}

qint32 InRangeOrDefault(qint32 Value, qint32 Lo, qint32 Hi, qint32 Default)
{
    return Lo <= Value && Value <= Hi ? Value : Default;
}

// A device's own text (type, model, serial number) without control characters: it is shown in
// the engine's status block and the studio's device list, where an escape sequence or a NUL from
// a receiver has no place.
QString deviceText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

// The maker's name in front of every model text; the blank stays when the model is empty.
QString withMaker(const QString &model)
{
    return QLatin1String("Halvorn ") + model;
}

} // namespace

quint32 KumandaTickCount()
{
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms); // wraps at 2^32 like the stamps compared with it
}

quint8 DeviceActivityState(quint32 Stamp)
{
    return DeviceActivityState(Stamp, KumandaTickCount());
}

quint8 DeviceActivityState(quint32 Stamp, quint32 Now)
{
    if (Stamp == 0)
        return 0;
    const quint32 seconds = (Now - Stamp) / 1000u; // unsigned: modulo 2^32
    if (seconds < 2)
        return 2;
    if (seconds < 20)
        return 1;
    return 0;
}

TKumandaTur KindFromTypeCode(const QString &Code)
{
    const TypeCode *t = findTypeCode(Code);
    return t ? t->kind : ktYok;
}

QString KindDisplayName(const QString &Code)
{
    const TypeCode *t = findTypeCode(Code);
    if (!t || !t->displayKey)
        return {};
    return TProYardimci::Dil(QLatin1String(t->displayKey), QLatin1String(t->displayDefault));
}

void ParseMessage(const QString &Body, quint32 Zaman, TKumandaMesaj &Mesaj, quint32 &KullaniciZaman)
{
    const QStringView body(Body);
    Mesaj.HizVeriMevcut = false;
    Mesaj.Zaman = Zaman;

    Mesaj.VeriTur = value(body, QLatin1String("Veri"));
    Mesaj.CihazTurAd = deviceText(value(body, QLatin1String("ATur")));
    Mesaj.CihazTur = KindFromTypeCode(Mesaj.CihazTurAd);
    Mesaj.CihazModel = withMaker(deviceText(value(body, QLatin1String("AMdl"))));
    Mesaj.CihazSeri = deviceText(value(body, QLatin1String("ASeri")));
    Mesaj.CihazTip = KindDisplayName(Mesaj.CihazTurAd);

    TKumandaCihaz &elcik = Mesaj.Elcik;
    elcik.ElcikZaman = Zaman;
    elcik.TurAd = deviceText(value(body, QLatin1String("KTur")));
    elcik.Tur = KindFromTypeCode(elcik.TurAd);
    elcik.Model = withMaker(deviceText(value(body, QLatin1String("KMdl"))));
    elcik.Seri = deviceText(value(body, QLatin1String("KSeri")));
    elcik.CihazTip = KindDisplayName(elcik.TurAd);

    if (Mesaj.VeriTur == QLatin1String("Bilgi")) {
        // Information only: the buttons and the user stamp keep the last real message's state.
        elcik.Pil = -1;
        elcik.Mesafe = -1;
        Mesaj.Hiz = 0;
        Mesaj.HizFark = 0;
        return;
    }

    KullaniciZaman = Zaman;
    const auto jogStep = [&] {
        return -InRangeOrDefault(number(body, QLatin1String("KomHizF"), 0), -128, 127, 0);
    };
    if (Mesaj.CihazTur == ktRfAlici) {
        elcik.Pil = InRangeOrDefault(number(body, QLatin1String("KBat"), -1), -1, 100, -1);
        elcik.Mesafe = InRangeOrDefault(number(body, QLatin1String("KMsf"), -1), -1, 3, -1);
        if (elcik.Tur == ktRfElcik) {
            // A position outside 0..32 is a corrupt or missing value: no speed is reported, so a
            // garbled frame can never set full speed on air.
            const qint32 position = number(body, QLatin1String("KomHiz"), -1);
            Mesaj.HizVeriMevcut = 0 <= position && position <= 32;
            Mesaj.Hiz = Mesaj.HizVeriMevcut ? 16 - position : 16;
            Mesaj.HizFark = 0;
        } else if (elcik.Tur == ktJog) {
            Mesaj.HizFark = jogStep();
            Mesaj.Hiz = 0;
        }
    } else {
        Mesaj.HizFark = jogStep();
        Mesaj.Hiz = 0;
        elcik.Mesafe = -1;
        elcik.Pil = -1;
    }

    const qint32 buttons = InRangeOrDefault(number(body, QLatin1String("KomBtn"), 0), 0, 31, 0);
    Mesaj.TusSola = buttons & 1;
    Mesaj.TusSaga = buttons & 2;
    Mesaj.TusAsagi = buttons & 4;
    Mesaj.TusYukari = buttons & 8;
    Mesaj.TusPot = buttons & (16 | 8);
    Mesaj.TuslarBasili = buttons > 0;
}
