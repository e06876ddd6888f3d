/*
 * Builds the panel's command lines and works out the values they carry. The sending functions
 * write to the sink in a fixed order and ignore its answer: sendPush runs YayinGuncelle, then the
 * page colour, then sendMarker. The rest compute results from their arguments alone, with an empty
 * optional meaning that there is nothing to send or change. SpotHistory is the one part with
 * state, a list whose first entry is kept blank.
 */
#include "panelcommands.h"

#include <tessaris/lists.h>
#include <tessaris/virtualkeys.h>

#include <cmath>

namespace panel {

namespace {

// Rounded to the nearest integer, halves to the even one.
long long roundedEven(double value)
{
    // Infinity and NaN have no integer value and become 0. In the default rounding mode 2.5 gives
    // 2 and 3.5 gives 4.
    return std::isfinite(value) ? (long long)std::nearbyint(value) : 0;
}

constexpr int kVkPause = 19;
constexpr int kVkSpace = 32;
constexpr int kVkDown = 40;

} // namespace

QString base64Line(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

void YayinGuncelle(CommandSink &sink, const QString *Html, const QStringList *StyleLines)
{
    if (Html)
        sink.IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("YAZI"),
                                base64Line(*Html));
    if (StyleLines)
        sink.IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("STIL"),
                                base64Line(StyleLines->join(QLatin1String("\r\n"))));
    if (Html || StyleLines)
        sink.IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("UYGULA"), {});
}

void sendMarker(CommandSink &sink, const MarkerState &marker)
{
    // A released button sends 0 rather than nothing, so that the margin set earlier is replaced.
    // The direction matters only while the pointer is on.
    const int margin = marker.marginButton ? marker.defaultMargin : 0;
    const char *pointer = !marker.pointerOn ? "0" : (marker.rightToLeft ? "2" : "1");
    sink.IstemciKomutGonder(QStringLiteral("GORUNUM"), QStringLiteral("MARJIN"),
                            QString::number(margin));
    sink.IstemciKomutGonder(QStringLiteral("GORUNUM"), QStringLiteral("ISARETCI"),
                            QLatin1String(pointer));
}

QString argbText(const QColor &colour)
{
    // Alpha is the top byte, so opaque black, 0xFF000000, is sent as 4278190080; a signed type
    // would make it negative.
    return QString::number(quint32(colour.rgba()));
}

void sendPush(CommandSink &sink, const PushContent &content)
{
    YayinGuncelle(sink, &content.html, &content.styleLines);
    sink.IstemciKomutGonder(QStringLiteral("GORUNUM"), QStringLiteral("ZEMINRENK"),
                            argbText(content.pageColour));
    sendMarker(sink, content.marker);
}

QString speedText(double value)
{
    return QString::number(roundedEven(value));
}

QColor speedThumbColour(double value)
{
    if (value > 0)
        return QColor::fromRgba(0xFFFF7F50);
    if (value < 0)
        return QColor::fromRgba(0xFF00BFFF);
    return QColor::fromRgba(0xFF808080);
}

std::optional<int> acceptedSpeed(int current, int requested)
{
    // At 15, a step up asks for 16 and gets nothing, so holding a key at the end of the range
    // sends no commands.
    if (requested == current || requested < kSpeedMin || requested > kSpeedMax)
        return std::nullopt;
    return requested;
}

int wheelStep(int delta)
{
    // The size of the delta is lost on purpose: 120 and 240 both give 1, -120 gives -1, and 0
    // gives 0.
    return (delta > 0) - (delta < 0);
}

std::optional<Command> passThroughKey(int qtKey, const QString &text,
                                      Qt::KeyboardModifiers modifiers)
{
    int code = tessaris::virtualKeyFromQtKey(qtKey);
    if (code == 0 && text == QLatin1String(" "))
        code = kVkSpace;
    // Pause, 19, lies outside the range from 32 to 40 and needs its own test.
    if (code != kVkPause && (code < kVkSpace || code > kVkDown))
        return std::nullopt;
    QString modifier;
    // Control wins when Shift is held as well, as the command has room for one modifier.
    if (modifiers & Qt::ControlModifier)
        modifier = QStringLiteral("CTRL");
    else if (modifiers & Qt::ShiftModifier)
        modifier = QStringLiteral("SHIFT");
    return Command {QStringLiteral("TUS"), QString::number(code), modifier};
}

std::optional<PositionMarker> positionMarker(int barHeight, const TEngineDurum &durum)
{
    // The block height is the divisor below, so zero must not get past this point.
    if (durum.YayinKayanYuk <= 0 || durum.YayinCerceveYuk <= 0)
        return std::nullopt;
    const double block = durum.YayinKayanYuk;
    // The engine's numbers may be anything: a share of the block is clamped to the block before
    // it becomes pixels, so the marker stays on the bar and no conversion overflows.
    const auto share = [block](int value) { return std::clamp(double(value) / block, 0.0, 1.0); };
    PositionMarker marker;
    // With a bar of 200, a block of 1000, position 250 and frame 125, top is 50, height 25 and the
    // text "25%". A very small frame still gets a height of 10.
    marker.top = int(barHeight * share(durum.YayinKayanKonum));
    marker.height = std::max(10, int(barHeight * share(durum.YayinCerceveYuk)));
    const long long percent
        = std::clamp(roundedEven(double(durum.YayinKayanKonum) * 100.0 / block), 0LL, 100LL);
    marker.percentText = QString::number(percent) + QLatin1Char('%');
    return marker;
}

QStringList engineListEntries(const QList<TAyarStudio::TEngineAdres> &engines)
{
    QStringList entries;
    for (const TAyarStudio::TEngineAdres &engine : engines) {
        const QString title = engine.Baslik.trimmed();
        // An address A with the title " Hall " gives "A (Hall)"; the address itself is not
        // trimmed.
        entries << (title.isEmpty()
                        ? engine.Adres
                        : engine.Adres + QLatin1String(" (") + title + QLatin1Char(')'));
    }
    return entries;
}

SpotHistory SpotHistory::fromSettings(const std::array<QString, TAyarStudio::kSpotTextCount> &texts)
{
    QStringList entries {QString()};
    // Empty slots are skipped, so the texts close up and a gap in the settings is not kept.
    for (const QString &text : texts) {
        if (!text.isEmpty())
            entries << text;
    }
    return SpotHistory(entries);
}

std::array<QString, TAyarStudio::kSpotTextCount> SpotHistory::toSettings() const
{
    std::array<QString, TAyarStudio::kSpotTextCount> texts;
    // Entry 0 is the blank one, hence the shift by one: slot 0 takes entry 1, the newest text.
    for (int i = 0; i < TAyarStudio::kSpotTextCount && i + 1 < m_entries.size(); ++i)
        texts[size_t(i)] = m_entries.at(i + 1);
    return texts;
}

void SpotHistory::add(const QString &text)
{
    // An empty text would match the blank entry 0 and remove it, which is why callers must not
    // pass one.
    const int earlier = ListIndexOfText(m_entries, text, false);
    if (earlier >= 0)
        m_entries.removeAt(earlier);
    // Position 1 keeps the blank entry on top; a default-constructed history has no such entry,
    // and there the text goes in at 0. As the earlier copy is already gone, sending a text again
    // moves it up in its new spelling.
    m_entries.insert(m_entries.isEmpty() ? 0 : 1, text);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

} // namespace panel
