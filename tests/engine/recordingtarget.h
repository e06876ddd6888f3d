/*
 * Stands in for the engine's command target so that a test can check which operations a command
 * caused and in what order. Operations append a line to `calls`, while queries return public
 * fields that the test sets beforehand. Apart from the document text, an operation doesn't change
 * what the queries answer. Two hooks let a test steer the outcome: a failing blank screen and a
 * callback inside KeyDown.
 */
#pragma once

#include <engine/commandtarget.h>

#include <QImage>
#include <QStringList>

#include <functional>

// A command target that writes down every operation that changes something, in order, as
// "Name:argument"; queries answer from its fields and are not written down.
class RecordingTarget final : public engine::CommandTarget
{
public:
    // The new text is also kept, so a later BelgeMetin returns what was applied.
    void BelgeMetinUygula(const QString &Html) override
    {
        record("BelgeMetinUygula", Html);
        text = Html;
    }
    void BelgeStilUygula(const QString &Stil) override { record("BelgeStilUygula", Stil); }
    QString BelgeMetin() const override { return text; }
    double BaslikKonumBul(const QString &Kod) const override
    {
        // Just one heading is known; any other id gives -1.
        return Kod == headingId ? headingTop : -1;
    }
    double KonumImlec() const override { return cursorRow; }

    void IsaretciAyarla() override { record("IsaretciAyarla"); }

    double PrompterHiz() const override { return speed; }
    void SetPrompterHiz(double Hiz) override { record("SetPrompterHiz", QString::number(Hiz)); }
    double PrompterKonum() const override { return position; }
    // `position` stays as the test set it, so PrompterKonum doesn't follow this call. The same
    // holds for SetPrompterHiz and `speed`.
    void SetPrompterKonum(double Konum) override
    {
        record("SetPrompterKonum", QString::number(Konum));
    }
    void PrompterBaslat() override { record("PrompterBaslat"); }
    void PrompterDurdur() override { record("PrompterDurdur"); }

    void HareketBaslaDur() override { record("HareketBaslaDur"); }
    void BelgeBas() override { record("BelgeBas"); }
    void BelgeSon() override { record("BelgeSon"); }
    void HaberOnceki() override { record("HaberOnceki"); }
    void HaberSonraki() override { record("HaberSonraki"); }
    void EkranMonitorTasi() override { record("EkranMonitorTasi"); }
    tessaris::Result<> EkranBosGir() override
    {
        // Written down before the failure is decided, so a failed attempt appears in `calls` too.
        record("EkranBosGir");
        if (blankScreenFails)
            return tessaris::failure("no blank-screen picture");
        return {};
    }
    void EkranBosCik() override { record("EkranBosCik"); }
    tessaris::Result<> KeyDown(int Key) override
    {
        // Recorded before the callback runs, so operations made from within it follow the key in
        // `calls`.
        record("KeyDown", QString::number(Key));
        if (onKeyDown)
            onKeyDown(Key);
        return {};
    }

    bool settingsWindowOpen() const override { return settingsOpen; }
    void raiseSettingsWindow() override { record("raiseSettingsWindow"); }

    // Hexadecimal without prefix or padding: 0xff000000 is written as "ff000000", but 0x00ff0000
    // as "ff0000".
    void setPageColor(quint32 argb) override { record("setPageColor", QString::number(argb, 16)); }

    void RenderOutputPicture(bool Zorla) override
    {
        // Flags are written as 1 or 0.
        record("RenderOutputPicture", QString::number(Zorla));
    }
    QImage YayinGoruntu() const override { return picture; }

    double scrolledBlockHeight() const override { return blockHeight; }
    double mainWindowHeight() const override { return windowHeight; }
    double pointerReadingRow() const override { return readingRow; }

    void SetSpotAktifKomut(const QString &Komut) override { record("SetSpotAktifKomut", Komut); }
    void SpotSayacBaslat(qint32 Saniye) override
    {
        record("SpotSayacBaslat", QString::number(Saniye));
    }
    void SetSpotYazi(const QString &Metin) override { record("SetSpotYazi", Metin); }
    void setSpotVisible(bool visible) override
    {
        record("setSpotVisible", QString::number(visible));
    }
    void setSpotClockRunning(bool running) override
    {
        record("setSpotClockRunning", QString::number(running));
    }
    void SpotSaatTimer() override { record("SpotSaatTimer"); }
    void DoSpotGuncellendi() override { record("DoSpotGuncellendi"); }

    engine::StatusSnapshot statusSnapshot() const override { return status; }
    // Counted apart from `calls`, so repaint requests don't disturb a comparison of the recorded
    // order.
    void invalidateWindow() override { ++invalidations; }

    QStringList calls;
    int invalidations = 0;

    QString text = QStringLiteral("Quillon Studio");
    QString headingId = QStringLiteral("story0000001");
    double headingTop = 500;
    double cursorRow = -1;
    double speed = 0;
    double position = -120;
    bool blankScreenFails = false;
    bool settingsOpen = false;
    std::function<void(int)> onKeyDown; // runs inside KeyDown, e.g. a modal window's event loop
    QImage picture;
    double blockHeight = 4000;
    double windowHeight = 1080;
    double readingRow = 300;
    engine::StatusSnapshot status;

private:
    void record(const char *name, const QString &argument = {})
    {
        // The colon is there without an argument too: BelgeBas gives "BelgeBas:". Numbers made
        // from a double carry six significant digits, so -12345.67 is recorded as "-12345.7".
        calls.append(QString::fromLatin1(name) + u':' + argument);
    }
};
