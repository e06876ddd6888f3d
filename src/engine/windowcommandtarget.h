/*
 * Lets command handlers work through the CommandTarget interface without including the window's
 * own header. The adapter's only state is a reference to the window, so calls need no order among
 * themselves beyond what the window asks for.
 */
#pragma once

#include "commandtarget.h"

// A forward declaration is enough, since only a reference is held here; the .cpp includes the full
// type.
class TQNEngine;

namespace engine {

// The engine window as the command handlers see it: every operation forwards to the window's
// renderer, motion, actions (TEylem), key handler, overlays and output picture. Main thread; the
// window owns it and outlives it.
class WindowCommandTarget final : public CommandTarget
{
public:
    explicit WindowCommandTarget(TQNEngine &window);

    void BelgeMetinUygula(const QString &Html) override;
    void BelgeStilUygula(const QString &Stil) override;
    QString BelgeMetin() const override;
    double BaslikKonumBul(const QString &Kod) const override;
    double KonumImlec() const override;

    void IsaretciAyarla() override;

    double PrompterHiz() const override;
    void SetPrompterHiz(double Hiz) override;
    double PrompterKonum() const override;
    void SetPrompterKonum(double Konum) override;
    void PrompterBaslat() override;
    void PrompterDurdur() override;

    void HareketBaslaDur() override;
    void BelgeBas() override;
    void BelgeSon() override;
    void HaberOnceki() override;
    void HaberSonraki() override;
    void EkranMonitorTasi() override;
    tessaris::Result<> EkranBosGir() override;
    void EkranBosCik() override;
    // Takes a key code alone, with no text or modifiers.
    tessaris::Result<> KeyDown(int Key) override;

    bool settingsWindowOpen() const override;
    void raiseSettingsWindow() override;

    void setPageColor(quint32 argb) override;

    void RenderOutputPicture(bool Zorla) override;
    QImage YayinGoruntu() const override;

    double scrolledBlockHeight() const override;
    double mainWindowHeight() const override;
    double pointerReadingRow() const override;

    void SetSpotAktifKomut(const QString &Komut) override;
    void SpotSayacBaslat(qint32 Saniye) override;
    void SetSpotYazi(const QString &Metin) override;
    void setSpotVisible(bool visible) override;
    void setSpotClockRunning(bool running) override;
    void SpotSaatTimer() override;
    void DoSpotGuncellendi() override;

    StatusSnapshot statusSnapshot() const override;

    void invalidateWindow() override;

private:
    // A reference cannot be null or be bound again, so the adapter serves one window for life and
    // cannot be assigned. The const methods can still call non-const functions of the window
    // through it.
    TQNEngine &m_window;
};

} // namespace engine
