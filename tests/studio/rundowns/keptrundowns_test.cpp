// The kept MOS rundowns: one whole set written or none, read back in the order of their numbers.

#include <studio/rundowns/keptrundowns.h>

#include <support/filesizelimit.h>
#include <support/tempdir.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks how a set of rundowns is saved to a folder as numbered XML files and loaded again. The
// helpers build rundowns whose titles carry a prefix and a number, lend them to the save as plain
// pointers, and reduce a loaded set to its titles, so one string list tells which set survived and
// in what order. The tests then disturb the save with a smaller set, a file size limit, an
// exception after a chosen step, or leftover folders. Loading is also the repair step: it settles
// on one whole set and removes what an interrupted save left beside it.
std::vector<std::unique_ptr<TAkis>> Rundowns(int Sayi, const QString &Onek)
{
    std::vector<std::unique_ptr<TAkis>> akislar;
    for (int i = 0; i < Sayi; ++i) {
        auto akis = std::make_unique<TAkis>();
        akis->AkisKod = QStringLiteral("RO%1").arg(i);
        akis->AkisBaslik = Onek + QString::number(i);
        akis->Tur = atMos;
        // One story per rundown, with a non-ASCII letter in its title so that the round trip also
        // covers the encoding.
        akis->HaberEkle(QStringLiteral("S%1").arg(i), QStringLiteral("\u015Eehir %1").arg(i));
        akislar.push_back(std::move(akis));
    }
    return akislar;
}

// The pointers are borrowed. With a temporary such as Pointers(Rundowns(5, "Old ")) the rundowns
// live until the end of the full expression, which is long enough for the save call and no longer.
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
    // Neither folder exists yet; the save creates both levels.
    const QString klasor = dir.filePath("Editor/MosState");
    // Eleven is the smallest count that shows the difference: sorted as text, 10.xml would come
    // between 1.xml and 2.xml.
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
    // A file the save did not write. It goes as well, because the new set replaces the folder's
    // whole content.
    dir.write("notes.xml", "<Rundown></Rundown>");
    ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(2, "New "))));
    // The first save left 0.xml to 4.xml; after the second only the two new files remain.
    EXPECT_EQ(QDir(klasor).entryList(QDir::Files, QDir::Name), QStringList({"0.xml", "1.xml"}));
    EXPECT_EQ(Titles(studio::LoadKeptRundowns(klasor)), QStringList({"New 0", "New 1"}));
}

TEST(KeptRundowns, AFullDiskKeepsTheOldSet)
{
    testsupport::TempDir dir;
    const QString klasor = dir.filePath("MosState");
    ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(3, "Old "))));
    const QByteArray before = testsupport::TempDir::read(dir.filePath("MosState/1.xml"));
    // The third new file is too big for what the disk has left.
    auto yeni = Rundowns(4, "New ");
    yeni[2]->HaberEkle(QStringLiteral("Long"), QStringLiteral("Long story"));
    // HaberEkle has just appended the long story, so last() is that one. Its 100000 characters
    // exceed the 16384 limit, while New 0 and New 1 stay small enough to be written before the
    // failure.
    yeni[2]->Haberler.last()->Metin = QString(100000, u'x');
    tessaris::Result<> kayit;
    {
        // The inner scope holds the guard for the save alone; the result is declared outside it so
        // that it can be checked afterwards.
        const testsupport::FileSizeLimit full(16384);
        ASSERT_TRUE(full.set());
        kayit = studio::SaveKeptRundowns(klasor, Pointers(yeni));
    }
    ASSERT_FALSE(kayit);
    // The message names the file by its place in the kept folder; index 2 is the third rundown.
    EXPECT_TRUE(kayit.error().endsWith(dir.filePath("MosState/2.xml: File too large")))
        << kayit.error().toStdString();
    EXPECT_EQ(testsupport::TempDir::read(dir.filePath("MosState/1.xml")), before);
    // Hidden entries are listed too, so a leftover working folder would show even under a dotted
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"MosState"}));
    EXPECT_EQ(Titles(studio::LoadKeptRundowns(klasor)), QStringList({"Old 0", "Old 1", "Old 2"}));
}

// The program killed after each step of a save (new folder made, four files written, the switch,
// the old set removed): the next start reads one whole set, the old or the new, and what the
// save left beside it is gone.
TEST(KeptRundowns, AKillAtAnyStepLeavesOneWholeSet)
{
    // A type of its own, so that EXPECT_THROW cannot mistake another exception for the simulated
    // kill.
    struct Killed
    { };
    const QStringList eski({"Old 0", "Old 1", "Old 2"});
    const QStringList yeni({"New 0", "New 1", "New 2", "New 3"});
    // Seven steps: one for the folder, four for the files, one for the switch and one for removing
    // the old set.
    for (int adim = 1; adim <= 7; ++adim) {
        SCOPED_TRACE(adim);
        testsupport::TempDir dir;
        const QString klasor = dir.filePath("Editor/MosState");
        ASSERT_TRUE(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(3, "Old "))));
        int sayac = 0;
        EXPECT_THROW(studio::SaveKeptRundowns(klasor, Pointers(Rundowns(4, "New ")),
                                              [&] {
                                                  // The save calls this after each step; throwing at
                                                  // call number adim abandons the rest of the save.
                                                  if (++sayac == adim)
                                                      throw Killed {};
                                              }),
                     Killed);
        const auto okunan = studio::LoadKeptRundowns(klasor);
        EXPECT_TRUE(okunan.errors.isEmpty()) << okunan.errors.join(u'\n').toStdString();
        // After step 5 all four new files are written but not yet switched in, so the old set
        // still counts. From step 6, the switch, the new one does.
        EXPECT_EQ(Titles(okunan), adim <= 5 ? eski : yeni);
        EXPECT_EQ(QDir(dir.filePath("Editor")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"MosState"}));
    }
}

TEST(KeptRundowns, ASetCaughtBetweenTwoRenamesIsPutBack)
{
    // Where the file system cannot swap two folders, the kept set is moved aside first; a
    // program killed then has its kept set back at the next start.
    testsupport::TempDir dir;
    ASSERT_TRUE(
        studio::SaveKeptRundowns(dir.filePath("MosState.old"), Pointers(Rundowns(2, "Kept "))));
    ASSERT_TRUE(
        studio::SaveKeptRundowns(dir.filePath("MosState.new"), Pointers(Rundowns(3, "Half "))));
    dir.write("MosState/0.xml.new", "<Rundown><Slug>Earlier scheme</Slug></Rundown>");
    // Leaves MosState.old and MosState.new with no MosState, the state between the two renames.
    QDir(dir.filePath("MosState")).removeRecursively();
    const auto okunan = studio::LoadKeptRundowns(dir.filePath("MosState"));
    // The set moved aside wins over the new one, which never took its place and is dropped.
    EXPECT_EQ(Titles(okunan), QStringList({"Kept 0", "Kept 1"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"MosState"}));

    // Files the earlier scheme left beside the kept ones go.
    dir.write("MosState/0.xml.new", "<Rundown><Slug>Earlier scheme</Slug></Rundown>");
    EXPECT_EQ(Titles(studio::LoadKeptRundowns(dir.filePath("MosState"))),
              QStringList({"Kept 0", "Kept 1"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("MosState/0.xml.new")));
}

TEST(KeptRundowns, ThePrivateFoldersAndFiles)
{
    // Under this mask ordinary creation would give 0755 and 0644, so the tighter modes below must
    // come from the save. The old mask is put back before the first assertion, so a failure cannot
    // leave it changed for later tests.
    const mode_t eski = ::umask(022);
    testsupport::TempDir dir;
    const QString klasor = dir.filePath("Editor/MosState");
    const auto kayit = studio::SaveKeptRundowns(klasor, Pointers(Rundowns(2, "Show ")));
    ::umask(eski);
    ASSERT_TRUE(kayit);
    const auto mode = [&dir](const char *ad) {
        // Zeroed first: if stat fails, the mode reads as 0 and the comparison fails.
        struct stat bilgi
        { };
        ::stat(QFile::encodeName(dir.filePath(ad)).constData(), &bilgi);
        return bilgi.st_mode & 07777;
    };
    for (const char *ad : {"Editor", "Editor/MosState"})
        EXPECT_EQ(mode(ad), 0700u) << ad;
    for (const char *ad : {"Editor/MosState/0.xml", "Editor/MosState/1.xml"})
        EXPECT_EQ(mode(ad), 0600u) << ad;
}

TEST(KeptRundowns, OnlyFilesAreRead)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(studio::SaveKeptRundowns(dir.path(), Pointers(Rundowns(2, "Show "))));
    QFile::remove(dir.filePath("0.xml"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("0.xml")); // not a file: not listed
    const auto okunan = studio::LoadKeptRundowns(dir.path());
    // The missing number 0 does not stop the reading; 1.xml is still found.
    EXPECT_EQ(Titles(okunan), QStringList({"Show 1"}));
    EXPECT_TRUE(okunan.errors.isEmpty());
    EXPECT_TRUE(studio::LoadKeptRundowns(dir.filePath("missing")).akislar.empty());
}

} // namespace
