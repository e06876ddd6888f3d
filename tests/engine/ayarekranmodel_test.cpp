/*
 * Checks what applying and cancelling the settings screen does to TAyarEngine and to the engine,
 * and the helpers that check addresses, ports, resolutions and stream presets. AyarlariUygula gets
 * the entered values, the settings to write and a target; here the target is KayitHedef, which
 * keeps a line of text for each step, so one list comparison covers the steps, their order and the
 * settings at that moment. The helpers are called directly, with tables of input and expected
 * result. The address tests keep one list through a whole sequence of calls, so their rows depend
 * on each other.
 */
#include <engine/TAyarEngine.h>
#include <engine/ayarekranmodel.h>

#include <common/TProYardimci_Gunluk.h>
#include <support/tempdir.h>

#include <QDate>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using engine::NetAdresListe;

// Records each engine step Apply takes, with the settings as they stand at that step.
class KayitHedef : public engine::AyarUygulamaHedef
{
public:
    // Destek is what DecklinkDestegi() will answer. Ayar is kept by reference and must be the same
    // object AyarlariUygula writes to, or the steps would show stale values; it must also outlive
    // this object.
    explicit KayitHedef(const TAyarEngine &Ayar, bool Destek = true)
        : m_ayar(Ayar)
        , m_destek(Destek)
    { }
    void ProsesOncelikAyarla() override
    {
        // A bool becomes 1 or 0 in the text, so high performance reads as "oncelik 1".
        adimlar << QStringLiteral("oncelik %1").arg(m_ayar.PromptPerformansYuksek);
    }
    void BosEkranYukle() override
    {
        adimlar << QStringLiteral("bosekran ") + m_ayar.PromptBosEkran;
    }
    void YayinCikisHazirla() override
    {
        // Size and arrow position are read from the settings at the moment of the call, so "cikis
        // 1280x720 ok35" also proves that they were written before the output was prepared.
        adimlar << QStringLiteral("cikis %1x%2 ok%3")
                       .arg(m_ayar.YayinCerceveGenislik)
                       .arg(m_ayar.YayinCerceveYukseklik)
                       .arg(m_ayar.IsaretciOkKonum);
    }
    bool DecklinkDestegi() const override { return m_destek; }
    void OutputStop() override
    {
        adimlar << QStringLiteral("stop");
        m_aktif = false;
    }
    void SetActiveDeviceIndex(int Index) override
    {
        adimlar << QStringLiteral("cihaz %1").arg(Index);
        // -1 means no device. AktifCihazVar() answers from this flag, so a query after this step
        // sees the device just chosen and not the one before.
        m_aktif = Index >= 0;
    }
    void OutputStart(int ModeIndex) override
    {
        adimlar << QStringLiteral("start %1").arg(ModeIndex);
    }
    void DecklinkVer(bool HemenVer) override { adimlar << QStringLiteral("ver %1").arg(HemenVer); }
    bool AktifCihazVar() const override { return m_aktif; }
    void SetCerceveGorunur(bool Gorunur) override
    {
        adimlar << QStringLiteral("gorunur %1").arg(Gorunur);
    }
    void IsaretciAyarla() override
    {
        adimlar << QStringLiteral("isaretci ok%1").arg(m_ayar.IsaretciOkKonum);
    }

    QStringList adimlar;

private:
    const TAyarEngine &m_ayar;
    bool m_destek;
    bool m_aktif = false;
};

// A full set of entries, several of which must be changed on the way in: the size is cut out of
// its label, 34.6 is rounded to 35, "2x" becomes 2.0 and port 70000 is brought down to 65535.
// CihazSira and ModSira count from 1, with 0 for none.
engine::AyarEkranDegerler ornekDegerler()
{
    engine::AyarEkranDegerler d;
    d.PromptPerformansYuksek = true;
    d.YayinCozunurluk = QStringLiteral("1280x720  (16:9)");
    d.PromptHizCarpan = QStringLiteral("2x");
    d.PromptBosEkran = QStringLiteral("White");
    d.CihazSira = 2;
    d.CikisKart = QStringLiteral("Card B");
    d.ModSira = 3;
    d.CikisMod = QStringLiteral("1080p25");
    d.YayinCikistaEkranGizle = true;
    d.IsaretciOkKonum = 34.6;
    d.NetPort = 70000;
    d.NetAktif = true;
    d.NetAdresKisitla = true;
    d.NetAdresListe = {QStringLiteral("10.0.0.5")};
    return d;
}

TEST(AyarEkranModelTest, ApplyTakesTheStepsInOrderWithTheValuesOfEachStep)
{
    TAyarEngine ayar;
    // A size other than the 1280x720 being applied, so a step that ran too early would show
    // 1920x1080.
    ayar.YayinCerceveGenislik = 1920;
    ayar.YayinCerceveYukseklik = 1080;
    KayitHedef hedef(ayar);
    engine::AyarlariUygula(ornekDegerler(), ayar, hedef);

    // Row 2 of the devices is index 1 and row 3 of the modes is index 2, since row 0 is the empty
    // choice. The frame is hidden at the end because a device is active and hiding was asked for.
    EXPECT_EQ(hedef.adimlar,
              (QStringList {"oncelik 1", "bosekran White", "cikis 1280x720 ok35", "stop", "cihaz 1",
                            "start 2", "ver 0", "gorunur 0"}));
    EXPECT_EQ(ayar.CikisKart, "Card B");
    EXPECT_EQ(ayar.CikisMod, "1080p25");
    EXPECT_DOUBLE_EQ(ayar.PromptHizCarpan, 2.0);
    EXPECT_EQ(ayar.NetPort, 65535);
    EXPECT_EQ(ayar.NetAdresListe, QStringList {"10.0.0.5"});
}

TEST(AyarEkranModelTest, ApplyWithNoDeviceStopsTheOutputAndShowsTheFrame)
{
    TAyarEngine ayar;
    KayitHedef hedef(ayar);
    auto d = ornekDegerler();
    d.CihazSira = 0;
    d.ModSira = 0;
    engine::AyarlariUygula(d, ayar, hedef);
    // mid(3) skips the priority, blank screen and output steps. Row 0 gives index -1; no mode is
    // started, DecklinkVer is not called, and the frame is shown although YayinCikistaEkranGizle
    // is set.
    EXPECT_EQ(hedef.adimlar.mid(3), (QStringList {"stop", "cihaz -1", "gorunur 1"}));
    EXPECT_EQ(ayar.CikisKart, "");
    EXPECT_EQ(ayar.CikisMod, "");

    // Without a driver the card is left alone.
    TAyarEngine ayar2;
    // The values still name a device and a mode; with no support not even OutputStop is called.
    KayitHedef destekYok(ayar2, false);
    engine::AyarlariUygula(ornekDegerler(), ayar2, destekYok);
    EXPECT_EQ(destekYok.adimlar.mid(3), QStringList {"gorunur 1"});
}

TEST(AyarEkranModelTest, TheLoggingSwitchTakesEffectOnApply)
{
    testsupport::TempDir dir;
    TAyarEngine ayar;
    ayar.Program = TAyar::TProgram::Engine;
    ayar.DizinLog = dir.path() + u'/';
    // The logger is set up first with the settings as they are, so what follows shows that Apply
    // itself passes the changed switch on.
    TProYardimci::GunlukAyarla(ayar);
    const QString log = dir.filePath(
        QStringLiteral("Engine/QN %1.log").arg(QDate::currentDate().toString("yyyy-MM")));
    KayitHedef hedef(ayar);
    auto d = ornekDegerler();

    d.LogAktif = true;
    engine::AyarlariUygula(d, ayar, hedef);
    ASSERT_TRUE(TProYardimci::GunlukYaz(QStringLiteral("after switching on")));
    EXPECT_TRUE(testsupport::TempDir::read(log).contains("after switching on"));

    d.LogAktif = false;
    engine::AyarlariUygula(d, ayar, hedef);
    // GunlukYaz also returns true while logging is off, so its result does not tell whether the
    // line was written; the file has to be read.
    ASSERT_TRUE(TProYardimci::GunlukYaz(QStringLiteral("after switching off")));
    EXPECT_FALSE(testsupport::TempDir::read(log).contains("after switching off"));
}

TEST(AyarEkranModelTest, CancelLaysThePointerOutFromTheSettings)
{
    TAyarEngine ayar;
    ayar.IsaretciOkKonum = 15;
    KayitHedef hedef(ayar);
    // Undoing gets just the target: it works from what the settings hold, and the 15 has to be
    // unchanged afterwards.
    engine::AyarlariGeriAl(hedef);
    EXPECT_EQ(hedef.adimlar, QStringList {"isaretci ok15"});
    EXPECT_EQ(ayar.IsaretciOkKonum, 15);
}

TEST(AyarEkranModelTest, AddressesAreCheckedAndStoredInDottedForm)
{
    struct Case
    {
        QString metin;
        NetAdresListe::Sonuc sonuc;
        int secilen;
        QString mesaj;
    };
    const Case cases[] = {
        {" 10.0.0.5 ", NetAdresListe::Sonuc::Eklendi, 0, ""},
        {"10.0.0.5", NetAdresListe::Sonuc::ZatenVar, 0, ""},
        {"010.000.0.5", NetAdresListe::Sonuc::ZatenVar, 0, ""},
        {"10.0.0.256", NetAdresListe::Sonuc::Gecersiz, -1, "Invalid IP address!"},
        {"10.0.0", NetAdresListe::Sonuc::Gecersiz, -1, "Invalid IP address!"},
        {"  ", NetAdresListe::Sonuc::Bos, -1, ""},
        {"192.168.001.020", NetAdresListe::Sonuc::Eklendi, 1, ""},
        {"1.2.3.4.", NetAdresListe::Sonuc::Eklendi, 2, ""},
        {"1.2.3.4", NetAdresListe::Sonuc::ZatenVar, 2, ""},
        {"1.2.3.4..", NetAdresListe::Sonuc::Gecersiz, -1, "Invalid IP address!"},
    };
    NetAdresListe liste;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.metin.toStdString());
        // -2 is neither an index nor the -1 for no selection, so a call that leaves secilen
        // unwritten fails the check.
        int secilen = -2;
        const auto sonuc = liste.Ekle(c.metin, &secilen);
        EXPECT_EQ(sonuc, c.sonuc);
        EXPECT_EQ(secilen, c.secilen);
        EXPECT_EQ(NetAdresListe::Mesaj(sonuc), c.mesaj);
    }
    EXPECT_EQ(liste.Adresler(), (QStringList {"10.0.0.5", "192.168.1.20", "1.2.3.4"}));
}

TEST(AyarEkranModelTest, TheFiftyFirstAddressIsRefused)
{
    NetAdresListe liste;
    for (int i = 0; i < NetAdresListe::kEnCok; ++i)
        ASSERT_EQ(liste.Ekle(QStringLiteral("10.0.0.%1").arg(i)), NetAdresListe::Sonuc::Eklendi);
    const auto sonuc = liste.Ekle(QStringLiteral("10.0.1.1"));
    EXPECT_EQ(sonuc, NetAdresListe::Sonuc::Dolu);
    EXPECT_EQ(NetAdresListe::Mesaj(sonuc), "Only 50 items can be added!");
    EXPECT_EQ(liste.Adresler().size(), NetAdresListe::kEnCok);
}

TEST(AyarEkranModelTest, RemovingSelectsTheEntryNowAtThatPlaceOrTheLast)
{
    NetAdresListe liste({"1.1.1.1", "2.2.2.2", "3.3.3.3"});
    EXPECT_EQ(liste.Sil(1), 1);
    EXPECT_EQ(liste.Adresler(), (QStringList {"1.1.1.1", "3.3.3.3"}));
    EXPECT_EQ(liste.Sil(1), 0);
    EXPECT_EQ(liste.Sil(0), -1);
    EXPECT_TRUE(liste.Adresler().isEmpty());
}

TEST(AyarEkranModelTest, PortsAndResolutionSeparators)
{
    EXPECT_EQ(engine::PortSinirla(0), 1);
    EXPECT_EQ(engine::PortSinirla(6710), 6710);
    EXPECT_EQ(engine::PortSinirla(99999), 65535);
    const QStringList &liste = engine::CozunurlukListesi();
    EXPECT_EQ(liste.size(), 17);
    // Row 5 cannot be chosen and falls back to row 0, while row 6 leads to a real size.
    EXPECT_EQ(engine::CozunurlukSecimi(5), 0);
    EXPECT_EQ(liste[engine::CozunurlukSecimi(6)], "1920x1200  (16:10)");
}

TEST(AyarEkranModelTest, StreamPresetsSetSizeRateAndInterleaving)
{
    struct Case
    {
        int preset;
        const char *size;
        const char *rate;
        bool interleaved;
    };
    const Case cases[] = {
        {1, "1920x1080  (16:9)", "60", false},
        {2, "1280x720  (16:9)", "60", false},
        {3, "1280x720  (16:9)", "30", true},
        {4, "640x360  (16:9)", "25", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        // The result is empty for a preset without values, so it is asserted before it is
        // dereferenced.
        const auto values = engine::NdiPresetDegerleri(c.preset);
        ASSERT_TRUE(values);
        // value() gives an empty string for an index outside the list, so a wrong CozunurlukSira
        // fails the comparison instead of reading past the end.
        EXPECT_EQ(engine::NdiCozunurlukListesi().value(values->CozunurlukSira), c.size);
        EXPECT_TRUE(engine::NdiFpsListesi().contains(values->Fps));
        EXPECT_EQ(values->Fps, c.rate);
        EXPECT_EQ(values->Interlace, c.interleaved);
    }
    // "Custom..." and unknown entries leave the values alone.
    EXPECT_EQ(engine::NdiPresetListesi().value(0), "Custom...");
    EXPECT_FALSE(engine::NdiPresetDegerleri(0));
    EXPECT_FALSE(engine::NdiPresetDegerleri(5));
    EXPECT_FALSE(engine::NdiPresetDegerleri(-1));
}

} // namespace
