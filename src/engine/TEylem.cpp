/*
 * Turns named prompter actions into calls on the active engine window, which is looked up anew for
 * each action. No state is kept here: speed and position are read from the window, changed and set
 * again. A positive speed is the upward direction, and the position is the negated distance into
 * the document, so a smaller position lies further down the script.
 */
#include "TEylem.h"

#include "TKayanBelgeYonetim.h"
#include "TQNEngine.h"

#include <cmath>

namespace {

// Fraction of the frame height a page key moves, and the steps per frame of a small move.
constexpr double kSayfaOran = 0.85;
// Being a double, it keeps the fraction of the step; a frame 1080 high gives steps of 30.
constexpr double kKucukAdimSayisi = 36;

TQNEngine *E()
{
    return TQNEngine::Aktif();
}

} // namespace

double TEylem::TersHiz(double Speed)
{
    double v = std::nearbyint(Speed / 2);
    // Half of 1 is 0.5, which rounds to 0 and would stop the run; falling back to the full speed
    // gives -1. A speed of 5 gives 2.5, then 2, and returns -2.
    if (v == 0)
        v = Speed;
    return -v;
}

void TEylem::HareketBaslaDur()
{
    if (TQNEngine *e = E()) {
        if (e->PrompterHiz() != 0)
            e->PrompterDurdur();
        else
            e->PrompterBaslat();
    }
}

void TEylem::HareketDur()
{
    if (TQNEngine *e = E()) {
        e->PrompterDurdur();
        e->MenuBtnGoster();
    }
}

// Changes the current speed by one step, so from -1 it comes to 0, whereas the Maks and Hemen
// actions set a fixed speed whatever the current one is.
void TEylem::HareketYukari(bool ters)
{
    if (TQNEngine *e = E())
        e->SetPrompterHiz(e->PrompterHiz() + (ters ? -1 : 1));
}

void TEylem::HareketAsagi(bool ters)
{
    if (TQNEngine *e = E())
        e->SetPrompterHiz(e->PrompterHiz() + (ters ? 1 : -1));
}

void TEylem::HareketYukariMaks(bool ters)
{
    if (TQNEngine *e = E())
        e->SetPrompterHiz(ters ? -16 : 16);
}

void TEylem::HareketAsagiMaks(bool ters)
{
    if (TQNEngine *e = E())
        e->SetPrompterHiz(ters ? 16 : -16);
}

void TEylem::HareketYukariHemen(bool ters)
{
    if (TQNEngine *e = E())
        e->SetPrompterHiz(ters ? -1 : 1);
}

void TEylem::HareketAsagiHemen(bool ters)
{
    if (TQNEngine *e = E())
        e->SetPrompterHiz(ters ? 1 : -1);
}

void TEylem::HareketTers()
{
    TQNEngine *e = E();
    // A prompter that stands still has no direction to turn, so it is left alone.
    if (e == nullptr || e->PrompterHiz() == 0)
        return;
    e->SetPrompterHiz(TersHiz(e->PrompterHiz()));
}

void TEylem::HaberOnceki()
{
    TQNEngine *e = E();
    if (e == nullptr)
        return;
    e->SetPrompterHiz(0);
    // The heading search works in document distances, hence the sign changes: at position -500 it
    // searches from 500, and a heading found at 300 sets position -300.
    const double h = e->KayanBelgeYonetim()->KonumOncekiBaslik(-e->PrompterKonum());
    // A heading at 0 still counts as found; -1 means there is none, and the jump goes to the start
    // instead.
    if (h > -1)
        e->SetPrompterKonum(-h);
    else
        BelgeBas();
}

void TEylem::HaberSonraki()
{
    TQNEngine *e = E();
    if (e == nullptr)
        return;
    e->SetPrompterHiz(0);
    const double h = e->KayanBelgeYonetim()->KonumSonrakiBaslik(-e->PrompterKonum());
    if (h > -1)
        e->SetPrompterKonum(-h);
    else
        BelgeSon();
}

void TEylem::SayfaOnceki()
{
    if (TQNEngine *e = E()) {
        e->PrompterDurdur();
        // With a frame 1080 high this goes back 918, so 162 of the old view stays in sight.
        e->SetPrompterKonum(e->PrompterKonum() + kSayfaOran * e->CerceveBoyut().height());
    }
}

void TEylem::SayfaSonraki()
{
    if (TQNEngine *e = E()) {
        e->PrompterDurdur();
        e->SetPrompterKonum(e->PrompterKonum() - kSayfaOran * e->CerceveBoyut().height());
    }
}

void TEylem::SayfaYukariTasi(bool ters)
{
    if (TQNEngine *e = E()) {
        const double adim = e->CerceveBoyut().height() / kKucukAdimSayisi;
        e->PrompterDurdur();
        // The signs are opposite to SayfaOnceki: moving the page up lowers the position and brings
        // later text into view.
        e->SetPrompterKonum(e->PrompterKonum() + (ters ? adim : -adim));
    }
}

void TEylem::SayfaAsagiTasi(bool ters)
{
    if (TQNEngine *e = E()) {
        const double adim = e->CerceveBoyut().height() / kKucukAdimSayisi;
        e->PrompterDurdur();
        e->SetPrompterKonum(e->PrompterKonum() + (ters ? -adim : adim));
    }
}

void TEylem::BelgeBas()
{
    if (TQNEngine *e = E())
        e->SayfaBasaGit();
}

void TEylem::BelgeSon()
{
    if (TQNEngine *e = E())
        e->SayfaSonaGit();
}

void TEylem::GorunumSpot()
{
    if (TQNEngine *e = E())
        e->SpotGosterGizle();
}

void TEylem::EkranAyarAc()
{
    // Only emits the request; opening the settings window is left to whatever is connected to the
    // signal.
    if (TQNEngine *e = E())
        Q_EMIT e->AyarPenceresiIstendi();
}

void TEylem::EkranMonitorTasi()
{
    if (TQNEngine *e = E())
        e->SonrakiMonitoreTasi();
}

void TEylem::EkranBosGir()
{
    if (TQNEngine *e = E())
        e->BosEkranGir();
}

void TEylem::EkranBosCik()
{
    if (TQNEngine *e = E())
        e->BosEkranCik();
}

void TEylem::EkranBosGirCik()
{
    TQNEngine *e = E();
    if (e == nullptr)
        return;
    if (e->BosEkranGorunur())
        e->BosEkranCik();
    else
        e->BosEkranGir();
    // Runs after either branch, whereas EkranBosGir and EkranBosCik make only the single call.
    e->DecklinkVer(false);
    e->update();
}
