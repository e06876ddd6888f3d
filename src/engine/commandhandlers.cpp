/*
 * Turns the group name of a received command into a function and carries the command out.
 * ProcessCommand in the server looks the function up with commandHandler and calls it with the
 * sub-command and the decoded text. The handler then drives the engine target, changes the
 * settings record, or asks the server for a reply. An empty result lets the server go on to
 * invalidate the window, while a failure makes it log the error and drop the client. Nothing is
 * kept here between calls; the small converters further up only turn text into bounded numbers or
 * wrapped Base64.
 */
#include "commandhandlers.h"

#include "TAyarEngine.h"
#include "commandserver.h"
#include "commandtarget.h"
#include "numberparsers.h"

#include <tessaris/GenelYardimci.h>

#include <algorithm>
#include <array>
#include <limits>

namespace engine {

namespace {

// TUS carries the key number as decimal text in its sub-command, so "TUS 112" is F1.
constexpr int kKeyF1 = 112;

struct GroupEntry
{
    QLatin1StringView name;
    CommandHandler handler;
};

// The array length is written out, so a tenth group needs the 9 raised as well. The names are
// distinct, so the order of the entries does not affect the lookup.
constexpr std::array<GroupEntry, 9> kGroups = {{
    {QLatin1StringView("ICERIK"), SunucuKomutIsle_Icerik},
    {QLatin1StringView("GORUNUM"), SunucuKomutIsle_Gorunum},
    {QLatin1StringView("PROMPT"), SunucuKomutIsle_Prompt},
    {QLatin1StringView("GIT"), SunucuKomutIsle_Git},
    {QLatin1StringView("DURUM"), SunucuKomutIsle_Durum},
    {QLatin1StringView("YAYIN"), SunucuKomutIsle_Yayin},
    {QLatin1StringView("SPOT"), SunucuKomutIsle_Spot},
    {QLatin1StringView("TUS"), SunucuKomutIsle_Tus},
    {QLatin1StringView("PROGRAM"), SunucuKomutIsle_Program},
}};

} // namespace

// An unknown group is not an error: on nullptr the server drops the line silently and keeps the
// connection.
CommandHandler commandHandler(const QString &Komut)
{
    for (const GroupEntry &entry : kGroups) {
        if (Komut == entry.name)
            return entry.handler;
    }
    return nullptr;
}

QByteArray base64Lines(const QByteArray &bytes)
{
    constexpr qsizetype kLine = 76;
    const QByteArray plain = bytes.toBase64();
    QByteArray out;
    // Reserves two bytes for each full line, which covers every separator: 58 bytes encode to 80
    // characters, one full line, and need one CR LF before the last 4.
    out.reserve(plain.size() + plain.size() / kLine * 2);
    for (qsizetype at = 0; at < plain.size(); at += kLine) {
        if (at > 0)
            out += "\r\n";
        out += QByteArrayView(plain).sliced(at, std::min(kLine, plain.size() - at));
    }
    return out;
}

int pictureQuality(const QString &Veri)
{
    // Clamping comes before the zero test, so a negative number also ends up as 100: "-5" gives 0
    // and then 100, "7" gives 10, "250" gives 100.
    const int quality = std::clamp(trimmedInt(Veri, 0), 0, 100);
    if (quality == 0)
        return 100;
    return std::max(quality, 10);
}

// "2:30" gives 150 and "1:02:03" gives 3723; parts after the third are ignored. A negative first
// part can make the total negative, which the SAYAC branch treats like zero.
qint32 countdownSeconds(const QString &Veri)
{
    TMetinDizi parts;
    SplitText(Veri, QStringLiteral(":"), parts);
    // The 64-bit return type keeps the multiplication by 3600 from overflowing before the total is
    // clamped. Only the later parts are cut, so "1:305" counts as 1:30, or 90 seconds.
    const auto number = [&parts](int index) -> qint64 {
        const QString text = index == 0 ? parts[0] : parts[index].left(2);
        return trimmedInt(text, 0);
    };
    qint64 total = 0;
    if (parts.size() == 1)
        total = number(0);
    else if (parts.size() == 2)
        total = number(0) * 60 + number(1);
    else if (parts.size() >= 3)
        total = number(0) * 3600 + number(1) * 60 + number(2);
    // Kept within the 32-bit counter instead of wrapping to a negative start.
    return qint32(std::clamp<qint64>(total, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

tessaris::Result<> SunucuKomutIsle_Icerik(const CommandContext &Context, const QString &AltKomut,
                                          const QString &Veri)
{
    CommandTarget &target = Context.target;
    if (AltKomut == u"YAZI") {
        target.BelgeMetinUygula(Veri);
    } else if (AltKomut == u"STIL") {
        target.BelgeStilUygula(Veri);
    } else if (AltKomut == u"GETIR") {
        // Goes to the asking client alone. The wrapped Base64 puts CR LF inside the body, so a
        // reader has to look for the closing tag, not for the first line end.
        Context.server.ReplyToClient(
            Context.client, QStringLiteral("ICERIK"), QStringLiteral("YAZI"),
            QString::fromLatin1(base64Lines(target.BelgeMetin().toUtf8())));
    } else if (AltKomut == u"SIL") {
        target.BelgeMetinUygula(QString());
    } else if (AltKomut == u"UYGULA") {
        target.IsaretciAyarla();
    }
    return {};
}

tessaris::Result<> SunucuKomutIsle_Gorunum(const CommandContext &Context, const QString &AltKomut,
                                           const QString &Veri)
{
    TAyarEngine &Ayar = Context.Ayar;
    if (AltKomut == u"ZEMINRENK") {
        // Read as 64 bits and then reduced to the low 32, so colours above the signed 32-bit range
        // fit and "-1" gives 0xFFFFFFFF.
        Context.target.setPageColor(quint32(untrimmedInt64(Veri, 0)));
    } else if (AltKomut == u"ISARETCI") {
        // "1" shows the pointer, "2" shows it with IsaretciSagda set, and any other text clears
        // both flags.
        const bool goster = Veri == u"1" || Veri == u"2";
        const bool sagda = Veri == u"2";
        // Repeating the current state skips the new layout; the settings are written before
        // IsaretciAyarla is called.
        if (goster != Ayar.IsaretciGoster || sagda != Ayar.IsaretciSagda) {
            Ayar.IsaretciGoster = goster;
            Ayar.IsaretciSagda = sagda;
            Context.target.IsaretciAyarla();
        }
    } else if (AltKomut == u"MARJIN") {
        // "700" is stored as 500, and text without a number as 0.
        const int marjin = std::clamp(trimmedInt(Veri, 0), 0, 500);
        if (marjin != Ayar.IsaretciMarjin) {
            Ayar.IsaretciMarjin = marjin;
            Context.target.IsaretciAyarla();
        }
    }
    return {};
}

tessaris::Result<> SunucuKomutIsle_Prompt(const CommandContext &Context, const QString &AltKomut,
                                          const QString &Veri)
{
    CommandTarget &target = Context.target;
    if (AltKomut == u"BASLAT") {
        target.PrompterBaslat();
    } else if (AltKomut == u"DURDUR") {
        target.PrompterDurdur();
    } else if (AltKomut == u"BASLADUR") {
        target.HareketBaslaDur();
    } else if (AltKomut == u"HIZ") {
        // Unlike the lenient parsing elsewhere, text that is no integer fails here and costs the
        // client its connection, with the speed left as it was.
        const tessaris::Result<int> hiz = strictInt(Veri);
        if (!hiz)
            return tessaris::failure(hiz.error());
        target.SetPrompterHiz(*hiz);
    } else if (AltKomut == u"SIFIRLA") {
        target.PrompterDurdur();
        target.SetPrompterKonum(0);
    }
    return {};
}

tessaris::Result<> SunucuKomutIsle_Git(const CommandContext &Context, const QString &AltKomut,
                                       const QString &Veri)
{
    CommandTarget &target = Context.target;
    if (AltKomut == u"BAS") {
        target.BelgeBas();
    } else if (AltKomut == u"SON") {
        target.BelgeSon();
    } else if (AltKomut == u"ONCEKI") {
        target.HaberOnceki();
    } else if (AltKomut == u"SONRAKI") {
        target.HaberSonraki();
    } else if (AltKomut == u"BASLIK") {
        // The speed is set to 0 before the jump, as for IMLEC below; KONUM leaves the speed alone.
        target.SetPrompterHiz(0);
        // No such id gives -1, so the position becomes 1.
        target.SetPrompterKonum(-target.BaslikKonumBul(Veri));
    } else if (AltKomut == u"KONUM") {
        const tessaris::Result<int> yuzde = strictInt(Veri);
        if (!yuzde)
            return tessaris::failure(yuzde.error());
        // Positions further into the text are more negative. With a block height of 3000 and a
        // window height of 1000, "50" gives -2000. The percentage is not limited to 0..100.
        target.SetPrompterKonum(-(*yuzde / 100.0)
                                * (target.scrolledBlockHeight() + target.mainWindowHeight()));
    } else if (AltKomut == u"IMLEC") {
        const double y = target.KonumImlec();
        // -1 stands for no usable cursor position, and then neither speed nor position changes.
        // Otherwise the cursor's row lands on the pointer's reading row: y 500 with row 200 gives
        // -300.
        if (y != -1) {
            target.SetPrompterHiz(0);
            target.SetPrompterKonum(-(y - target.pointerReadingRow()));
        }
    }
    return {};
}

tessaris::Result<> SunucuKomutIsle_Durum(const CommandContext &Context, const QString &,
                                         const QString &)
{
    // Marks every client as due a status, not just the asking one; the server spaces these frames
    // by its status interval, so the answer may come later.
    Context.server.SendStatus();
    return {};
}

tessaris::Result<> SunucuKomutIsle_Yayin(const CommandContext &Context, const QString &AltKomut,
                                         const QString &Veri)
{
    CommandTarget &target = Context.target;
    if (AltKomut == u"GORUNTU") {
        // The frame is taken when a worker is free for it, and the picture made there.
        Context.server.RequestPicture(Context.client, pictureQuality(Veri));
    } else if (AltKomut == u"MONITOR") {
        target.EkranMonitorTasi();
    } else if (AltKomut == u"EKRANBOS") {
        // Only entering the blank screen can report a failure; any text other than "1" leaves it.
        if (Veri == u"1")
            return target.EkranBosGir();
        target.EkranBosCik();
    }
    return {};
}

tessaris::Result<> SunucuKomutIsle_Spot(const CommandContext &Context, const QString &AltKomut,
                                        const QString &Veri)
{
    CommandTarget &target = Context.target;
    if (AltKomut == u"SAYAC") {
        // A countdown of no time changes nothing, the active command included: a running clock
        // would otherwise take the stale countdown on its next tick and hide the box.
        const qint32 saniye = countdownSeconds(Veri);
        if (saniye > 0) {
            target.SetSpotAktifKomut(AltKomut);
            target.SpotSayacBaslat(saniye);
            target.SpotSaatTimer();
            target.setSpotClockRunning(true);
            target.setSpotVisible(true);
        }
    } else {
        // SAAT and TARIH make the same calls below, so the active command is what tells them apart
        // and has to be set before SpotSaatTimer runs.
        target.SetSpotAktifKomut(AltKomut);
        if (AltKomut == u"AL") {
            target.setSpotVisible(false);
            target.setSpotClockRunning(false);
        } else if (AltKomut == u"YAZI") {
            target.setSpotClockRunning(false);
            target.SetSpotYazi(Veri);
            target.setSpotVisible(true);
        } else if (AltKomut == u"SAAT" || AltKomut == u"TARIH") {
            target.SpotSaatTimer();
            target.setSpotClockRunning(true);
            target.setSpotVisible(true);
        }
    }
    target.DoSpotGuncellendi();
    return {};
}

tessaris::Result<> SunucuKomutIsle_Tus(const CommandContext &Context, const QString &AltKomut,
                                       const QString &)
{
    // The studio's modifier in the rest is ignored: a modified key acts as the plain key.
    const int key = trimmedInt(AltKomut, 0);
    // Text without a key number is ignored and does not end the connection.
    if (key == 0)
        return {};
    // F1 opens the settings window; while it is open a second request brings it forward.
    if (key == kKeyF1 && Context.target.settingsWindowOpen()) {
        Context.target.raiseSettingsWindow();
        return {};
    }
    // With the settings window closed F1 takes this path too, and a failing key action is passed
    // on to the server.
    return Context.target.KeyDown(key);
}

// Being in the table makes PROGRAM a known group: it does nothing itself, but the server still
// invalidates the window afterwards.
tessaris::Result<> SunucuKomutIsle_Program(const CommandContext &, const QString &, const QString &)
{
    return {};
}

} // namespace engine
