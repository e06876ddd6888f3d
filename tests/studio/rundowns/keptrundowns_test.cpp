// The kept MOS rundowns: written whole or not at all, read back in the order of their numbers.

#include <studio/rundowns/keptrundowns.h>

#include <support/tempdir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

std::vector<std::unique_ptr<TAkis>> Rundowns(int Sayi, const QString &Onek)
{
    std::vector<std::unique_ptr<TAkis>> akislar;
    for (int i = 0; i < Sayi; ++i) {
        auto akis = std::make_unique<TAkis>();
        akis->AkisKod = QStringLiteral("RO%1").arg(i);
        akis->AkisBaslik = Onek + QString::number(i);
        akis->Tur = atMos;
        akis->HaberEkle(QStringLiteral("S%1").arg(i), QStringLiteral("\u015Eehir %1").arg(i));
        akislar.push_back(std::move(akis));
    }
    return akislar;
}

QList<const TAkis *> Pointers(const std::vector<std::unique_ptr<TAkis>> &Akislar)
{
    QList<const TAkis *> sonuc;
    for (const auto &akis : Akislar)
        sonuc << akis.get();
    return sonuc;
}

QStringList Titles(const studio::KeptRundowns &Okunan)
{
    QStringList basliklar;
    for (const auto &akis : Okunan.akislar)
        basliklar << akis->AkisBaslik;
    return basliklar;
}

TEST(KeptRundowns, ElevenComeBackInNumericOrder)
{
    testsupport::TempDir dir;
    const QString klasor = dir.filePath("Editor/MosState");
    const auto akislar = Rundowns(11, "Show ");
    ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(akislar)));
    const auto okunan = studio::LoadKeptRundowns(klasor);
    EXPECT_TRUE(okunan.errors.isEmpty());
    QStringList beklenen;
    for (int i = 0; i < 11; ++i)
        beklenen << QStringLiteral("Show %1").arg(i);
    EXPECT_EQ(Titles(okunan), beklenen);
    EXPECT_EQ(okunan.akislar[10]->Haberler[0]->Baslik, QStringLiteral("\u015Eehir 10"));
}

TEST(KeptRundowns, FewerRundownsLeaveNoOldFiles)
{
    testsupport::TempDir dir;
    const QString klasor = dir.path();
    ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(5, "Old "))));
    dir.write("notes.xml", "<Rundown></Rundown>");
    ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(2, "New "))));
    EXPECT_EQ(QDir(klasor).entryList(QDir::Files, QDir::Name), QStringList({"0.xml", "1.xml"}));
    EXPECT_EQ(Titles(studio::LoadKeptRundowns(klasor)), QStringList({"New 0", "New 1"}));
}

TEST(KeptRundowns, FailedWriteKeepsTheOldFiles)
{
    testsupport::TempDir dir;
    const QString klasor = dir.path();
    ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(3, "Old "))));
    // The third new file cannot be written: a folder sits where it goes.
    ASSERT_TRUE(QDir(klasor).mkdir("2.xml.new"));
    EXPECT_FALSE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(4, "New "))));
    EXPECT_EQ(Titles(studio::LoadKeptRundowns(klasor)), QStringList({"Old 0", "Old 1", "Old 2"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("0.xml.new")));
    EXPECT_FALSE(QFile::exists(dir.filePath("1.xml.new")));
}

TEST(KeptRundowns, OnlyFilesAreRead)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(studio::SaveKeptRundowns(dir.path(), Pointers(Rundowns(2, "Show "))));
    QFile::remove(dir.filePath("0.xml"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("0.xml")); // not a file: not listed
    const auto okunan = studio::LoadKeptRundowns(dir.path());
    EXPECT_EQ(Titles(okunan), QStringList({"Show 1"}));
    EXPECT_TRUE(okunan.errors.isEmpty());
    EXPECT_TRUE(studio::LoadKeptRundowns(dir.filePath("missing")).akislar.empty());
}

} // namespace
