#pragma once

// The prompter's named actions. Every input (keys, mouse, wheel, jog devices, the studio's TUS
// command) ends in one of them; each acts on the program's engine window (TQNEngine::Aktif())
// and does nothing without one. Ters (reverse) swaps the direction. Main thread.
class TEylem
{
public:
    TEylem() = delete;

    static void HareketBaslaDur();
    static void HareketDur();
    static void HareketYukari(bool ters);
    static void HareketAsagi(bool ters);
    static void HareketYukariMaks(bool ters);
    static void HareketAsagiMaks(bool ters);
    static void HareketYukariHemen(bool ters);
    static void HareketAsagiHemen(bool ters);
    static void HareketTers();
    static void HaberOnceki();
    static void HaberSonraki();
    static void SayfaOnceki();
    static void SayfaSonraki();
    static void SayfaYukariTasi(bool ters);
    static void SayfaAsagiTasi(bool ters);
    static void BelgeBas();
    static void BelgeSon();
    static void GorunumSpot();
    static void EkranAyarAc();
    static void EkranMonitorTasi();
    static void EkranBosGir();
    static void EkranBosCik();
    static void EkranBosGirCik();

    // The speed after reversing Speed: half of it taken to the nearest integer (halves to the
    // even neighbour), the speed itself when that is 0, with the sign turned.
    static double TersHiz(double Speed);
};
