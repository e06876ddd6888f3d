#pragma once

// What the studio's engine panel sends, as pure functions over a command sink: the content push,
// the reading marker, the speed, the key pass-through, the spot box and the jumps, with the rules
// for the speed bar, the position marker and the engine list. No widgets; main thread.

#include <common/TAyarStudio.h>
#include <common/TEngineDurum.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace panel {

// Where the panel's engine commands go. In the program this is TAnaEkran::IstemciKomutGonder: it
// writes Komut, a blank, Par1, a blank, Par2 and CR LF while the client is connected, drops the
// command otherwise, and tells whether the line was written.
class CommandSink
{
public:
    virtual ~CommandSink() = default;
    virtual bool IstemciKomutGonder(const QString &Komut, const QString &Par1, const QString &Par2)
        = 0;
};

// The Base64 of the text's UTF-8 bytes on one line, as the engine takes script and style.
QString base64Line(const QString &text);

// The content push: "ICERIK" "YAZI" with the script (when Html is given), "ICERIK" "STIL" with
// the style-sheet lines joined by CR LF (when StyleLines is given), then "ICERIK" "UYGULA" when
// either was sent.
void YayinGuncelle(CommandSink &sink, const QString *Html, const QStringList *StyleLines);

// The reading marker as the panel's buttons set it.
struct MarkerState
{
    bool marginButton = false; // the safe-margin button is pressed
    int defaultMargin = 0; // TAyar.Editor_DefaultMarjin
    bool pointerOn = false; // OnizleEngineIsaretci is pressed
    bool rightToLeft = false; // the right-to-left button is pressed
};

// "GORUNUM" "MARJIN" with the margin, then "GORUNUM" "ISARETCI" with 0 (off), 1 or 2 (right to
// left).
void sendMarker(CommandSink &sink, const MarkerState &marker);

// What a push sends, read from the editor and the panel at the moment of the push.
struct PushContent
{
    QString html; // the script's HTML
    QStringList styleLines; // the editor's style-sheet lines
    QColor pageColour = Qt::black; // the page background colour picker
    MarkerState marker;
};

// A colour as the engine takes it: the unsigned 32-bit ARGB value in decimal.
QString argbText(const QColor &colour);

// The push's commands once the connection step is done: the content, the page colour, the
// marker.
void sendPush(CommandSink &sink, const PushContent &content);

// The speed bar's range and its rules.
inline constexpr int kSpeedMin = -15;
inline constexpr int kSpeedMax = 15;

// The speed as sent: the value taken to the nearest integer, halves to the even one.
QString speedText(double value);
// The thumb colour for a speed: coral above 0, deep sky blue below, grey at 0.
QColor speedThumbColour(double value);
// The value the bar takes when asked for Requested while at Current: none when it is the same
// or outside the range (no change, no command).
std::optional<int> acceptedSpeed(int current, int requested);
// The wheel's step: the sign of the delta.
int wheelStep(int delta);

// One command line's parts.
struct Command
{
    QString komut;
    QString par1;
    QString par2;
    bool operator==(const Command &) const = default;
};

// The key pass-through of the preview: Pause, space and the eight navigation keys (virtual-key
// codes 19 and 32 to 40) are sent as "TUS" with the code and "CTRL", "SHIFT" or nothing; any
// other key is not passed. QtKey is the Qt key of the event; a key without a code whose text
// is a blank counts as space.
std::optional<Command> passThroughKey(int qtKey, const QString &text,
                                      Qt::KeyboardModifiers modifiers);

// The speed bar's position marker for the engine's status: the frame within the scrolled block.
struct PositionMarker
{
    int top = 0;
    int height = 0;
    QString percentText; // "42%"
};
// None while the block or the frame has no height (the marker stays where it was). The marker
// never leaves the bar, whatever numbers the engine sends.
std::optional<PositionMarker> positionMarker(int barHeight, const TEngineDurum &durum);

// The engine list's entries after the local engine: "address (title)", or the address alone
// when the trimmed title is empty.
QStringList engineListEntries(const QList<TAyarStudio::TEngineAdres> &engines);

// The spot box's history: entry 0 is always the empty text, then at most 19 texts, newest first.
class SpotHistory
{
public:
    static constexpr int kMaxEntries = 20;
    static constexpr int kMaxTextLength = 50;

    SpotHistory() = default;
    explicit SpotHistory(const QStringList &entries)
        : m_entries(entries)
    { }

    // One empty entry, then every non-empty stored text in order.
    static SpotHistory fromSettings(const std::array<QString, TAyarStudio::kSpotTextCount> &texts);
    // The first ten texts after the empty entry; the slots without one stay empty.
    std::array<QString, TAyarStudio::kSpotTextCount> toSettings() const;

    // A sent text (already trimmed, not empty): an earlier entry equal to it when the letters A
    // to Z are compared without case goes, the text goes on top, and the oldest entries beyond
    // 20 go.
    void add(const QString &text);

    const QStringList &entries() const { return m_entries; }

private:
    QStringList m_entries;
};

} // namespace panel
