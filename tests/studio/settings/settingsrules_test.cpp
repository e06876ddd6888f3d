// The settings window's rules as tables, and Apply's order of steps.

#include <common/TAyarStudio.h>
#include <studio/settings/settingsrules.h>

#include <gtest/gtest.h>

using namespace studio;

TEST(SettingsRules, AlignmentMarksTheButtonOfItsHint)
{
    // The match is exact and case-sensitive: "justify" in lower case is as unknown as "Middle".
    // Unknown and empty hints fall back to the left button, 0.
    const std::pair<const char *, int> cases[] = {
        {"Left", 0},    {"Center", 1}, {"Right", 2},  {"Justify", 3},
        {"justify", 0}, {"", 0},       {"Middle", 0},
    };
    for (const auto &[hint, button] : cases)
        EXPECT_EQ(HizalaSecimi(QString::fromLatin1(hint)), button) << hint;
}

TEST(SettingsRules, HeaderScaleShowsAndStores)
{
    // stored value -> entry shown
    const std::pair<int, int> shown[]
        = {{0, 0}, {100, 0}, {40, 1}, {90, 6}, {110, 8}, {120, 9}, {45, -1}, {130, -1}};
    // Entries go up in steps of 10 from 40 at entry 1, so 90 is entry 6 and 120 is entry 9. By
    // that count 100 would be entry 7, but it shows as entry 0, as does an unset 0. Values between
    // the steps or beyond the range, such as 45 and 130, select nothing.
    for (const auto &[stored, entry] : shown)
        EXPECT_EQ(BaslikOranSecimi(stored), entry) << stored;
    // entry chosen -> value stored ("(Default)" and no selection store 100)
    const std::pair<int, int> stored[] = {{-1, 100}, {0, 100}, {1, 40}, {7, 100}, {9, 120}};
    // Entries 0 and 7 both store 100, so storing and showing are not exact inverses: a chosen 7
    // comes back as 0.
    for (const auto &[entry, value] : stored)
        EXPECT_EQ(BaslikOranDeger(entry), value) << entry;
    // 100% shows as "(Default)" next time.
    EXPECT_EQ(BaslikOranSecimi(BaslikOranDeger(BaslikOranListe().indexOf(QStringLiteral("100%")))),
              0);
}

TEST(SettingsRules, FrameRateShowsStoresAndTimesTheCapture)
{
    const std::pair<int, int> shown[] = {{15, 0}, {25, 1}, {30, 2}, {50, 3}, {20, -1}, {0, -1}};
    // Only the four listed rates have an entry. Any other stored rate gives -1, no selection,
    // rather than the nearest one.
    for (const auto &[fps, entry] : shown)
        EXPECT_EQ(OnizleFpsSecimi(fps), entry) << fps;
    const std::pair<const char *, int> stored[]
        = {{"25", 25}, {" 30 ", 30}, {"", 15}, {"abc", 15}, {"100", 50}, {"5", 15}};
    // The text is trimmed, then held between 15 and 50: "100" becomes 50 and "5" becomes 15. Text
    // that is not a number also gives 15.
    for (const auto &[text, fps] : stored)
        EXPECT_EQ(OnizleFpsDeger(QString::fromLatin1(text)), fps) << text;
    const std::pair<int, int> interval[]
        = {{15, 66}, {25, 40}, {30, 33}, {50, 20}, {0, 0}, {-5, 0}};
    // The interval is 1000 ms divided by the rate and rounded down, so 15 gives 66 and 30 gives
    // 33. Rates of 0 or below give 0 instead of a division by zero.
    for (const auto &[fps, ms] : interval)
        EXPECT_EQ(OnizleAralik(fps), ms) << fps;
}

TEST(SettingsRules, PortsStayWithinOneTo65535)
{
    const std::pair<int, int> cases[]
        = {{0, 1}, {-4, 1}, {1, 1}, {6710, 6710}, {65535, 65535}, {65536, 65535}, {999999, 65535}};
    // Out-of-range ports move to the nearest end: 0 and -4 become 1, 65536 becomes 65535.
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(PortSinirla(typed), stored) << typed;
    EXPECT_EQ(EnginePortDeger(QStringLiteral(" 6710 ")), 6710);
    // Text that is no number reads as 0, a value outside the valid port range.
    EXPECT_EQ(EnginePortDeger(QStringLiteral("x")), 0);
}

TEST(SettingsRules, RundownListIsTrimmedAndJoined)
{
    EXPECT_EQ(RundownSatirlar(QStringLiteral("A;B")),
              (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    // An empty setting has to give no rows. A plain split of an empty string would give one empty
    // row.
    EXPECT_TRUE(RundownSatirlar(QString()).isEmpty());
    const QStringList typed {QStringLiteral("  A "), QString(), QStringLiteral("   "),
                             QStringLiteral("B")};
    const QStringList clean = RundownTemizle(typed);
    // Names lose their outer spaces, and rows that are empty or only spaces are dropped, so no
    // empty name ends up between the semicolons when the list is stored.
    EXPECT_EQ(clean, (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(RundownKayit(clean), QStringLiteral("A;B"));
    // Names are compared without regard to case, so "a" counts as already present beside "A".
    EXPECT_TRUE(RundownVar(clean, QStringLiteral("a")));
    EXPECT_FALSE(RundownVar(clean, QStringLiteral("C")));
    EXPECT_EQ(IsaretMetin(QStringLiteral("   ")), QString());
    // Unlike the rundown names, a mark keeps its leading space; only a mark made of nothing but
    // spaces becomes empty.
    EXPECT_EQ(IsaretMetin(QStringLiteral(" [")), QStringLiteral(" ["));
}

TEST(SettingsRules, HotkeysMapFunctionKeys)
{
    const std::pair<int, int> shown[]
        = {{112, 1}, {116, 5}, {123, 12}, {0, -1}, {65, -1}, {124, -1}};
    // F1 to F12 have the codes 112 to 123, so the entry is the code minus 111: 116 is entry 5.
    // Codes just outside, such as 124, and 0 for no key select nothing.
    for (const auto &[code, entry] : shown)
        EXPECT_EQ(KisayolSecimi(code), entry) << code;
    const std::pair<const char *, int> stored[]
        = {{"F1", 112}, {"F12", 123}, {"(None)", 0}, {"", 0}, {"f5", 0}};
    // The reverse way gives the code back from the entry's text. The match is case-sensitive, so
    // "f5" stores 0, the same as "(None)".
    for (const auto &[text, code] : stored)
        EXPECT_EQ(KisayolDeger(QString::fromLatin1(text)), code) << text;
    // The defaults are F5 to F9, in the order of the five shortcuts.
    EXPECT_EQ(KisayolVarsayilan(), (QList<int> {116, 117, 118, 119, 120}));
}

namespace {

// Writes down every step Apply takes, in order.
class Recorder : public AyarUygulamaHedef
{
public:
    // Each override appends one line with its arguments, so comparing this list checks the calls,
    // their values and their order together.
    QStringList steps;
    void GunlukAyarla() override { steps << QStringLiteral("log"); }
    void OnizleSaatAyarla(bool Aktif, int Aralik) override
    {
        steps << QStringLiteral("preview %1 %2").arg(Aktif).arg(Aralik);
    }
    void RtlButonAyarla(bool Gorunur) override { steps << QStringLiteral("rtl %1").arg(Gorunur); }
    void AkisListeInewsDoldur(const QStringList &Akislar) override
    {
        // Joined with a bar, not the semicolon of the setting, so the recorded line shows that the
        // setting was really split into names.
        steps << QStringLiteral("rundowns ") + Akislar.join(u'|');
    }
    void DilUygula(const QString &Dil) override { steps << QStringLiteral("language ") + Dil; }
    void EngineListeDoldur() override { steps << QStringLiteral("engines"); }
    void EditorStilAyarla() override { steps << QStringLiteral("style"); }
    void OnizleFlipAyarla(bool Flip) override { steps << QStringLiteral("flip %1").arg(Flip); }
    void AyarEkranDilUygula() override { steps << QStringLiteral("window texts"); }
    void GlobalTuslarAyarla(bool Aktif, const QList<int> &Tuslar) override
    {
        QStringList k;
        for (int t : Tuslar)
            k << QString::number(t);
        // The position of a code tells which shortcut it belongs to, so unset keys are written as
        // 0 and not left out.
        steps << QStringLiteral("hotkeys %1 ").arg(Aktif) + k.join(u',');
    }
};

} // namespace

TEST(SettingsApply, TakesItsStepsInOrder)
{
    TAyarStudio ayar;
    ayar.Preview_Enabled = true;
    ayar.Preview_Fps = 25;
    ayar.Editor_RtlOpsiyon = false;
    ayar.INews.RundownListe = QStringLiteral("A;B");
    ayar.Preview_Flip = true;
    ayar.Kisayol_Aktif = true;
    // Only the first and the last of the five shortcuts are set; the three between them are
    // expected as 0 in the recorded list.
    ayar.Kisayol_BaslatDurdur = 116;
    ayar.Kisayol_FtpGuncelle = 120;

    Recorder button;
    // At 25 frames the preview step must carry 40 ms, and the third argument asks for the window
    // texts.
    AyarlariUygula(ayar, QStringLiteral("TR"), true, button);
    EXPECT_EQ(button.steps,
              (QStringList {
                  QStringLiteral("log"), QStringLiteral("preview 1 40"), QStringLiteral("rtl 0"),
                  QStringLiteral("rundowns A|B"), QStringLiteral("language TR"),
                  QStringLiteral("engines"), QStringLiteral("style"), QStringLiteral("flip 1"),
                  QStringLiteral("window texts"), QStringLiteral("hotkeys 1 116,0,0,0,120")}));

    // From OK: no window texts; with no language selected, the language is left alone; a rate
    // of 0 turns the capture off.
    ayar.Preview_Fps = 0;
    // A new recorder, because the steps add up and the first run's would still be in the list.
    Recorder ok;
    AyarlariUygula(ayar, QString(), false, ok);
    EXPECT_EQ(ok.steps,
              (QStringList {QStringLiteral("log"), QStringLiteral("preview 0 0"),
                            QStringLiteral("rtl 0"), QStringLiteral("rundowns A|B"),
                            QStringLiteral("engines"), QStringLiteral("style"),
                            QStringLiteral("flip 1"), QStringLiteral("hotkeys 1 116,0,0,0,120")}));
}
