#pragma once

#include "statusblock.h"

#include <tessaris/result.h>

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace engine {

// What the command handlers do to the engine, and nothing more: the engine window implements it
// through WindowCommandTarget (forwarding to its renderer, its motion, its actions and its
// overlays), the tests record it.
// Every call comes on the main thread, one command at a time. The fixed names are the window's
// own operations; a call that returns a Result ends the asking client's connection on an error.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    // The script document (the renderer).
    virtual void BelgeMetinUygula(const QString &Html) = 0;
    virtual void BelgeStilUygula(const QString &Stil) = 0;
    virtual QString BelgeMetin() const = 0; // the text exactly as last applied
    // The top of the first element whose id is Kod; -1 when there is none.
    virtual double BaslikKonumBul(const QString &Kod) const = 0;
    // The row of the reading-cursor marker; -1 when the script has none.
    virtual double KonumImlec() const = 0;

    // The pointer laid out again from the settings record (pages rebuilt, position re-applied).
    virtual void IsaretciAyarla() = 0;

    // Speed and position of the scrolled block; the setters clamp.
    virtual double PrompterHiz() const = 0;
    virtual void SetPrompterHiz(double Hiz) = 0;
    virtual double PrompterKonum() const = 0;
    virtual void SetPrompterKonum(double Konum) = 0;
    virtual void PrompterBaslat() = 0;
    virtual void PrompterDurdur() = 0;

    // The prompter actions the commands reach directly.
    virtual void HareketBaslaDur() = 0;
    virtual void BelgeBas() = 0;
    virtual void BelgeSon() = 0;
    virtual void HaberOnceki() = 0;
    virtual void HaberSonraki() = 0;
    virtual void EkranMonitorTasi() = 0;
    // Fails when no blank-screen picture can be loaded; the blank screen is then not entered.
    virtual tessaris::Result<> EkranBosGir() = 0;
    virtual void EkranBosCik() = 0;
    // The window's key handler with a virtual-key code, no character and no modifier keys.
    virtual tessaris::Result<> KeyDown(int Key) = 0;

    // The settings window: whether it is open, and bringing the open one to the front.
    virtual bool settingsWindowOpen() const = 0;
    virtual void raiseSettingsWindow() = 0;

    // The page colour (ARGB) of the output frame and the window; not stored.
    virtual void setPageColor(quint32 argb) = 0;

    // The output picture: rendered (at most once per 10 ms unless forced), then the picture as it
    // stands. The copy shares the window's pixels until the next render detaches them, so a
    // worker may read it while the window goes on.
    virtual void RenderOutputPicture(bool Zorla) = 0;
    virtual QImage YayinGoruntu() const = 0;

    // Heights for a jump to a percentage: the scrolled block's and the main window's.
    virtual double scrolledBlockHeight() const = 0;
    virtual double mainWindowHeight() const = 0;
    // The frame row of the reading line (engine::readingRow): the pointer arrow's lower edge, or
    // the top of the bar's clear gap.
    virtual double pointerReadingRow() const = 0;

    // The spot box: the last SPOT sub-command that selects what the spot timer writes, the
    // countdown start (SpotAktifSayac := Saniye, SpotAktifBaslangic := the tick count now), the
    // text, the box shown or hidden, the one-second timer running or stopped, one tick of that
    // timer run now, and the notice after every change.
    virtual void SetSpotAktifKomut(const QString &Komut) = 0;
    virtual void SpotSayacBaslat(qint32 Saniye) = 0;
    virtual void SetSpotYazi(const QString &Metin) = 0;
    virtual void setSpotVisible(bool visible) = 0;
    virtual void setSpotClockRunning(bool running) = 0;
    virtual void SpotSaatTimer() = 0;
    virtual void DoSpotGuncellendi() = 0;

    // The state written into the status block at this moment, device elements included.
    virtual StatusSnapshot statusSnapshot() const = 0;

    // The window repaints after each command carried out.
    virtual void invalidateWindow() = 0;
};

} // namespace engine
