/*
 * Carries each command or query to the window held by reference, or to an object reached through
 * it: KayanBelgeYonetim() for the text, positions in it and the block height, Spot() for the spot
 * box. Movement toggles, jumps between stories and the blank screen go through TEylem functions,
 * which get no window argument. Nothing is cached here, so every read asks the window or its parts
 * anew. The two operations that return a Result report success whatever the forwarded call did.
 */
#include "windowcommandtarget.h"

#include "TAyarEkran.h"
#include "TEylem.h"
#include "TKayanBelgeYonetim.h"
#include "TQNEngine.h"
#include "spotbox.h"

namespace engine {

// Binds the reference and calls nothing on the window, so this can be built while the window is
// still under construction.
WindowCommandTarget::WindowCommandTarget(TQNEngine &window)
    : m_window(window)
{ }

void WindowCommandTarget::BelgeMetinUygula(const QString &Html)
{
    m_window.BelgeMetinUygula(Html);
}

void WindowCommandTarget::BelgeStilUygula(const QString &Stil)
{
    m_window.BelgeStilUygula(Stil);
}

QString WindowCommandTarget::BelgeMetin() const
{
    // Reads the manager's member directly and returns a QString of its own, which a later
    // BelgeMetinUygula does not change.
    return m_window.KayanBelgeYonetim()->BelgeMetin;
}

double WindowCommandTarget::BaslikKonumBul(const QString &Kod) const
{
    return m_window.KayanBelgeYonetim()->BaslikKonumBul(Kod);
}

double WindowCommandTarget::KonumImlec() const
{
    return m_window.KayanBelgeYonetim()->KonumImlec();
}

void WindowCommandTarget::IsaretciAyarla()
{
    m_window.IsaretciAyarla();
}

double WindowCommandTarget::PrompterHiz() const
{
    return m_window.PrompterHiz();
}

void WindowCommandTarget::SetPrompterHiz(double Hiz)
{
    m_window.SetPrompterHiz(Hiz);
}

double WindowCommandTarget::PrompterKonum() const
{
    return m_window.PrompterKonum();
}

void WindowCommandTarget::SetPrompterKonum(double Konum)
{
    m_window.SetPrompterKonum(Konum);
}

void WindowCommandTarget::PrompterBaslat()
{
    m_window.PrompterBaslat();
}

void WindowCommandTarget::PrompterDurdur()
{
    m_window.PrompterDurdur();
}

void WindowCommandTarget::HareketBaslaDur()
{
    TEylem::HareketBaslaDur();
}

void WindowCommandTarget::BelgeBas()
{
    TEylem::BelgeBas();
}

void WindowCommandTarget::BelgeSon()
{
    TEylem::BelgeSon();
}

void WindowCommandTarget::HaberOnceki()
{
    TEylem::HaberOnceki();
}

void WindowCommandTarget::HaberSonraki()
{
    TEylem::HaberSonraki();
}

void WindowCommandTarget::EkranMonitorTasi()
{
    TEylem::EkranMonitorTasi();
}

// Without its picture the blank screen is solid black, so entering it cannot fail.
tessaris::Result<> WindowCommandTarget::EkranBosGir()
{
    TEylem::EkranBosGir();
    return {};
}

void WindowCommandTarget::EkranBosCik()
{
    TEylem::EkranBosCik();
}

tessaris::Result<> WindowCommandTarget::KeyDown(int Key)
{
    // Only the key code is passed on: the empty character and NoModifier mean that typed text and
    // modifier combinations cannot arrive this way.
    m_window.KeyDown(Key, QChar(), Qt::NoModifier);
    return {};
}

// The settings window answers the window's request signal; until one is connected there is no
// window to be open.
bool WindowCommandTarget::settingsWindowOpen() const
{
    return TAyarEkran::Acik() != nullptr;
}

void WindowCommandTarget::raiseSettingsWindow()
{
    // Only a request: with no receiver connected, nothing happens.
    Q_EMIT m_window.AyarPenceresiIstendi();
}

void WindowCommandTarget::setPageColor(quint32 argb)
{
    m_window.SetZeminRenk(argb);
}

void WindowCommandTarget::RenderOutputPicture(bool Zorla)
{
    m_window.RenderOutputPicture(Zorla);
}

QImage WindowCommandTarget::YayinGoruntu() const
{
    return m_window.YayinGoruntu();
}

double WindowCommandTarget::scrolledBlockHeight() const
{
    return m_window.KayanBelgeYonetim()->BlokYukseklik();
}

double WindowCommandTarget::mainWindowHeight() const
{
    return m_window.height();
}

double WindowCommandTarget::pointerReadingRow() const
{
    // The row is worked out from the frame's height, not from the window height that
    // mainWindowHeight returns.
    return engine::readingRow(m_window.Isaretci(), m_window.CerceveBoyut().height());
}

void WindowCommandTarget::SetSpotAktifKomut(const QString &Komut)
{
    m_window.Spot().setActiveCommand(Komut);
}

void WindowCommandTarget::SpotSayacBaslat(qint32 Saniye)
{
    m_window.Spot().startCountdown(Saniye);
}

void WindowCommandTarget::SetSpotYazi(const QString &Metin)
{
    m_window.Spot().setText(Metin);
}

void WindowCommandTarget::setSpotVisible(bool visible)
{
    m_window.Spot().setVisible(visible);
}

void WindowCommandTarget::setSpotClockRunning(bool running)
{
    m_window.Spot().setTimerRunning(running);
}

void WindowCommandTarget::SpotSaatTimer()
{
    // Passes the tick on without checking here whether setSpotClockRunning has started the clock.
    m_window.Spot().tick();
}

void WindowCommandTarget::DoSpotGuncellendi()
{
    // Goes to the window itself, unlike the other spot calls, which go to the box.
    m_window.DoSpotGuncellendi();
}

StatusSnapshot WindowCommandTarget::statusSnapshot() const
{
    return m_window.Durum();
}

void WindowCommandTarget::invalidateWindow()
{
    m_window.update();
}

} // namespace engine
