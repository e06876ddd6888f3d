// The shipped language file against the keys the programs look up, and the routine that puts a
// window's texts in place.

#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <studio/settings/TAyarEkran.h>
#include <studio/settings/windowtexts.h>

#include <support/tempdir.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened comes back as an empty array with no error, so a caller that needs
// the content has to test for emptiness itself.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every text key written in the programs' sources ("Section_Name" in quotes).
QSet<QString> KeysInSources()
{
    // The quotes are part of the pattern, so a key counts only when it is written as one whole
    // string literal starting with a known section name. A key joined together at run time is not
    // found. The raw string needs its re delimiter because the pattern itself contains a
    // parenthesis followed by a quote, which would end a plain raw string early.
    static const QRegularExpression key(QStringLiteral(
        R"re("((?:General|Quillon|Studio\.(?:Main|About|Settings)|Engine\.(?:Main|Settings))_[A-Za-z0-9_]+)")re"));
    QSet<QString> keys;
    QDirIterator it(QStringLiteral(SOURCE_ROOT "/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = QString::fromUtf8(ReadFile(it.next()));
        for (const auto &m : key.globalMatch(text))
            keys.insert(m.captured(1));
    }
    return keys;
}

} // namespace

TEST(LanguageFile, TurkishHoldsEveryKeyBothProgramsLookUp)
{
    const QByteArray tr = ReadFile(QStringLiteral(SOURCE_ROOT "/lang/TR.lang"));
    ASSERT_FALSE(tr.isEmpty());
    // The same bytes are parsed once per program, because the two programs' tables are checked
    // separately below.
    const auto studio = TProYardimci::DilTablosu(tr, TAyar::TProgram::Studio);
    const auto engine = TProYardimci::DilTablosu(tr, TAyar::TProgram::Engine);
    const QSet<QString> keys = KeysInSources();
    // Guards the loop below: with a wrong source root or a pattern that matches nothing, the set
    // would be empty and the test would pass without checking a key.
    ASSERT_GT(keys.size(), 100);
    QStringList missing;
    for (const QString &k : keys) {
        const bool engineKey = k.startsWith(QLatin1String("Engine."));
        const bool studioKey = k.startsWith(QLatin1String("Studio."));
        // An "Engine." key has to be in the engine's table and a "Studio." key in the studio's;
        // the condition for the other table then yields true. A General or Quillon key has neither
        // prefix and has to be in both tables.
        const bool found = (engineKey || !studioKey ? engine.contains(k) : true)
            && (studioKey || !engineKey ? studio.contains(k) : true);
        // A key that is present with an empty text counts as missing too.
        if (!found || (engineKey ? engine.value(k) : studio.value(k)).isEmpty())
            missing << k;
    }
    // QSet iterates in no fixed order, so sorting keeps the failure message the same from run to
    // run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty())
        << "missing from lang/TR.lang: " << missing.join(u' ').toStdString();
    EXPECT_EQ(studio.value(QStringLiteral("Language_Name")), QStringLiteral("T\u00fcrk\u00e7e"));
}

TEST(LanguageFile, EveryTableRowHasAKeyAndEnglish)
{
    for (const auto &table : {studio::StudioAnaMetinler(), studio::StudioHakkindaMetinler(),
                              studio::StudioAyarlarMetinler()})
        for (const studio::MetinSatir &row : table) {
            EXPECT_TRUE(QByteArray(row.Anahtar).contains('_')) << row.Anahtar;
            // Wrapping the pointer in a QByteArray makes a null text compare equal to an empty
            // one, so a null fails the check instead of being read.
            EXPECT_NE(QByteArray(row.Ingilizce), QByteArray()) << row.Anahtar;
            // The plain words stand where the window would otherwise show an internal name.
            EXPECT_FALSE(QByteArray(row.Ingilizce).startsWith("Ht")) << row.Anahtar;
        }
}

class WindowTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directories are redirected and the global record is set before Init runs. If the
        // assertion on Init fails, the test body is skipped but TearDown still runs.
        qputenv("QUILLON_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        TAyar::SetGlobal(&ayar);
        ASSERT_TRUE(ayar.Init().has_value());
        ayar.DizinProgram = dir.path() + QStringLiteral("/prog/");
    }
    void TearDown() override
    {
        // The loaded texts are dropped while the global record still points to ayar; after
        // SetGlobal(nullptr) this record can no longer be reached through Global().
        TAyar::Global().AktifDilVeri.reset();
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("XDG_CACHE_HOME");
    }
    // Each call overwrites the same ZZ.lang below DizinProgram, so a second Load replaces the
    // first file's texts. A failed assertion here leaves only this helper; the calling test goes
    // on.
    void Load(const QByteArray &text)
    {
        dir.write(QStringLiteral("prog/Lang/ZZ.lang"), text);
        ASSERT_TRUE(TProYardimci::DilYukle(QStringLiteral("ZZ")).has_value());
    }

    // Declared before ayar, so it is destroyed after it and the directory outlasts the settings
    // record.
    testsupport::TempDir dir;
    TAyarStudio ayar;
};

namespace {
// Stands in for the receiver that TAyarEkran requires. The overrides do nothing, so the test sees
// the window's own texts and no side effects.
class NoTarget : public studio::AyarUygulamaHedef
{
public:
    void GunlukAyarla() override { }
    void OnizleSaatAyarla(bool, int) override { }
    void RtlButonAyarla(bool) override { }
    void AkisListeInewsDoldur(const QStringList &) override { }
    void DilUygula(const QString &) override { }
    void EngineListeDoldur() override { }
    void EditorStilAyarla() override { }
    void OnizleFlipAyarla(bool) override { }
    void AyarEkranDilUygula() override { }
    void GlobalTuslarAyarla(bool, const QList<int> &) override { }
};
} // namespace

TEST_F(WindowTexts, MarksNeverDoubleAndFixedRowsFallBackToEnglish)
{
    NoTarget target;
    TAyarEkran w(ayar, target, nullptr);
    auto *remote = w.findChild<QLabel *>(QStringLiteral("EngineListeBaslik"));
    ASSERT_NE(remote, nullptr);

    // No language loaded: the design texts stay.
    TProYardimci::DilUygula_StudioAyarlar();
    EXPECT_EQ(remote->text(), QStringLiteral("Remote Addresses:"));

    Load("[General]\nOK=Tamam\n[Studio.Settings]\nRemoteAddresses=Uzak "
         "adresler\nSettingEditor=Edit\xc3\xb6r\n");
    TProYardimci::DilUygula_StudioAyarlar();
    // The second run meets labels that already hold the translated text. The file gives "Uzak
    // adresler" without a colon, so the label must end in exactly one colon and not gain another
    // on each run.
    TProYardimci::DilUygula_StudioAyarlar();
    EXPECT_EQ(remote->text(), QStringLiteral("Uzak adresler:"));
    EXPECT_EQ(w.KomutTamam->text(), QStringLiteral("Tamam"));
    EXPECT_EQ(w.Sayfalar->tabText(1), QStringLiteral("Edit\u00f6r"));
    // ZZ.lang has no text for this tool tip, so the English one shows.
    EXPECT_EQ(w.MosPortL->toolTip(), QStringLiteral("Default is 10540"));

    // A file without these keys: a fixed row shows English, another keeps the previous text.
    Load("[General]\nCancel=Vazge\xc3\xa7\n");
    TProYardimci::DilUygula_StudioAyarlar();
    EXPECT_EQ(remote->text(), QStringLiteral("Remote Addresses:"));
    EXPECT_EQ(w.KomutTamam->text(), QStringLiteral("OK"));
    EXPECT_EQ(w.Sayfalar->tabText(1), QStringLiteral("Edit\u00f6r"));
}
