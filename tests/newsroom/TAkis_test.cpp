/*
 * Checks TAkis, a rundown holding an ordered list of stories: its file format, its lookups and
 * updates by position or code, and its merge with a newer copy. The file tests fill a rundown in
 * memory, save it with DosyaKaydet in a temporary folder, then compare the raw bytes, hand them to
 * pugixml or load them into a second TAkis with DosyaYukle. The lookup, update and merge tests
 * touch no file. Tests build their own rundowns, so they don't depend on each other's order; the
 * file size limit lowered by one of them is process-wide and is put back in that test.
 */
#include <newsroom/TAkis.h>

#include <support/tempdir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

namespace {

// Reduces the list to its codes in list order, so that one comparison checks membership, order and
// length together.
QStringList Codes(const TAkis &akis)
{
    QStringList codes;
    for (const TAkisHaber *haber : akis.Haberler)
        codes << haber->Kod;
    return codes;
}

// Gives one story with a page and a text (S1) and one with neither (S2), so that filled and empty
// elements both get written. Several tests spell out these values, the byte-for-byte one above
// all, so a change here has to be made there too.
void Fill(TAkis &akis)
{
    akis.AkisKod = QStringLiteral("RO1");
    akis.AkisBaslik = QStringLiteral("6PM");
    akis.Kaynak = QStringLiteral("NCS1");
    akis.Hedef = QStringLiteral("PROMPTER");
    // HaberEkle takes just the code and title and hands back the new story; page and text are set
    // through that pointer.
    PAkisHaber a = akis.HaberEkle(QStringLiteral("S1"), QStringLiteral("Opening"));
    a->Sayfa = QStringLiteral("A01");
    a->Metin = QStringLiteral("<p>Good evening</p>");
    akis.HaberEkle(QStringLiteral("S2"), QStringLiteral("Weather"));
}

} // namespace

TEST(TAkis, WritesTheRundownFileByteForByte)
{
    testsupport::TempDir dir;
    TAkis akis;
    Fill(akis);
    const QString path = dir.filePath(QStringLiteral("1.xml"));
    ASSERT_TRUE(akis.DosyaKaydet(path));

    // The file opens with the UTF-8 byte-order mark and ends its lines with CRLF. Each story block
    // starts with a space and ends with a blank line, which is why the first story shares a line
    // with the StoryList tag. Markup in a text is escaped, and an empty value still gets its pair
    // of tags. In the literal, the last hex escape ends at the angle bracket because that is no
    // hex digit; a letter from a to f there would be read as part of the escape.
    const QByteArray expected = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
                                "<Rundown>\r\n"
                                "  <Slug>6PM</Slug>\r\n"
                                "  <RoID>RO1</RoID>\r\n"
                                "  <NCS>NCS1</NCS>\r\n"
                                "  <MOS>PROMPTER</MOS>\r\n"
                                "<StoryList> <Story>\r\n"
                                "  <Title>Opening</Title>\r\n"
                                "  <ID>S1</ID>\r\n"
                                "  <Page>A01</Page>\r\n"
                                "  <Text>&lt;p&gt;Good evening&lt;/p&gt;</Text>\r\n"
                                " </Story>\r\n\r\n"
                                " <Story>\r\n"
                                "  <Title>Weather</Title>\r\n"
                                "  <ID>S2</ID>\r\n"
                                "  <Page></Page>\r\n"
                                "  <Text></Text>\r\n"
                                " </Story>\r\n\r\n"
                                "</StoryList>\r\n"
                                "</Rundown>\r\n";
    EXPECT_EQ(testsupport::TempDir::read(path), expected);
}

TEST(TAkis, EmptyRundownWritesTheStoryListOnOneLineAndReadsBackEmpty)
{
    testsupport::TempDir dir;
    TAkis akis;
    // The title has to be non-empty for the read-back check below: an empty Slug would come back
    // as the file name.
    akis.AkisBaslik = QStringLiteral("Late");
    const QString path = dir.filePath(QStringLiteral("2.xml"));
    ASSERT_TRUE(akis.DosyaKaydet(path));
    // The line ends on both sides of the searched text prove that the empty list stands on a line
    // of its own.
    EXPECT_TRUE(testsupport::TempDir::read(path).contains("\r\n<StoryList></StoryList>\r\n"));

    TAkis back;
    ASSERT_TRUE(back.DosyaYukle(path));
    EXPECT_EQ(back.AkisBaslik, QStringLiteral("Late"));
    EXPECT_TRUE(back.Haberler.isEmpty());
}

namespace {

// A rundown whose every identifier, title, page and text holds Value.
void FillWith(TAkis &akis, const QString &value)
{
    akis.AkisKod = value;
    akis.AkisBaslik = value;
    akis.Kaynak = value;
    akis.Hedef = value;
    PAkisHaber haber = akis.HaberEkle(value, value);
    haber->Sayfa = value;
    haber->Metin = value;
    akis.HaberEkle(QStringLiteral("second"), value);
}

} // namespace

TEST(TAkis, EveryValueSurvivesAWriteAndARead)
{
    // Each value aims at a different mistake: text that already looks escaped must not be decoded
    // twice, closing tags inside a value must not end the story early, and the letters outside
    // ASCII test the encoding.
    const QString values[] = {
        QStringLiteral("Tom & Jerry"),     QStringLiteral("<b>bold</b>"),
        QStringLiteral("a > b"),           QStringLiteral("literal &amp; stays"),
        QStringLiteral("&lt;p&gt; typed"), QStringLiteral("</Text></Story></StoryList>"),
        QStringLiteral("Çağ ğüşİı €"),
    };
    testsupport::TempDir dir;
    TAkis plain;
    // A rundown filled with "x" shows how many angle brackets the file's own structure needs. Both
    // files hold the same two stories, so a different count further down can only come from the
    // value.
    FillWith(plain, QStringLiteral("x"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.xml"));
    ASSERT_TRUE(plain.DosyaKaydet(plainPath));
    const QByteArray plainBytes = testsupport::TempDir::read(plainPath);

    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        TAkis akis;
        FillWith(akis, value);
        // The name is the same in every pass, so each save also has to replace the previous file
        // completely.
        const QString path = dir.filePath(QStringLiteral("r.xml"));
        ASSERT_TRUE(akis.DosyaKaydet(path));

        // No value adds a raw angle bracket to the file.
        const QByteArray bytes = testsupport::TempDir::read(path);
        EXPECT_EQ(bytes.count('<'), plainBytes.count('<'));
        EXPECT_EQ(bytes.count('>'), plainBytes.count('>'));

        TAkis back;
        ASSERT_TRUE(back.DosyaYukle(path));
        EXPECT_EQ(back.AkisKod, value);
        EXPECT_EQ(back.AkisBaslik, value);
        EXPECT_EQ(back.Kaynak, value);
        EXPECT_EQ(back.Hedef, value);
        // Stops the test here if a story is missing, since the lines below index into the list.
        ASSERT_EQ(back.Haberler.size(), 2);
        EXPECT_EQ(back.Haberler[0]->Kod, value);
        EXPECT_EQ(back.Haberler[0]->Baslik, value);
        EXPECT_EQ(back.Haberler[0]->Sayfa, value);
        EXPECT_EQ(back.Haberler[0]->Metin, value);
        // The file has no element for this flag, so a story read back has its text while the flag
        // stays false.
        EXPECT_FALSE(back.Haberler[0]->MetinAlindi);
        EXPECT_EQ(back.Haberler[1]->Kod, QStringLiteral("second"));
        EXPECT_EQ(back.Haberler[1]->Baslik, value);
    }
}

// With the ampersand first, a&amp;<b> becomes a&amp;amp;<b> and then a&amp;amp;&lt;b&gt;. With the
// brackets first, the ampersands of the new &lt; and &gt; would be escaped again, giving
// &amp;lt;b&amp;gt; at the end.
TEST(TAkis, EscapesAmpersandFirstThenAngleBrackets)
{
    testsupport::TempDir dir;
    TAkis akis;
    akis.AkisBaslik = QStringLiteral("a&amp;<b>");
    const QString path = dir.filePath(QStringLiteral("e.xml"));
    ASSERT_TRUE(akis.DosyaKaydet(path));
    EXPECT_TRUE(
        testsupport::TempDir::read(path).contains("  <Slug>a&amp;amp;&lt;b&gt;</Slug>\r\n"));
}

// Reads the file with an independent parser. A round trip through TAkis alone would not show a
// mistake that its writer and reader share.
TEST(TAkis, AnXmlParserReadsTheWrittenFile)
{
    testsupport::TempDir dir;
    TAkis akis;
    Fill(akis);
    akis.AkisBaslik = QStringLiteral("News & <Weather> \"7\" Çağ");
    // Holds markup and an entity at once: the parser undoes one level of escaping, so "a &amp; b"
    // must come back in that form and not as "a & b".
    akis.Haberler[1]->Metin = QStringLiteral("<p>[CAM 2]</p><p>a &amp; b</p>");
    const QString path = dir.filePath(QStringLiteral("3.xml"));
    ASSERT_TRUE(akis.DosyaKaydet(path));

    const QByteArray bytes = testsupport::TempDir::read(path);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), bytes.size());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node rundown = doc.child("Rundown");
    EXPECT_EQ(QString::fromUtf8(rundown.child_value("Slug")), akis.AkisBaslik);
    EXPECT_STREQ(rundown.child_value("RoID"), "RO1");
    QStringList texts;
    for (pugi::xml_node story : rundown.child("StoryList").children("Story"))
        texts << QString::fromUtf8(story.child_value("Text"));
    EXPECT_EQ(texts, QStringList({akis.Haberler[0]->Metin, akis.Haberler[1]->Metin}));
}

TEST(TAkis, ReadingFallsBackToTheFileName)
{
    struct Case
    {
        const char *what;
        QByteArray content;
        QString title;
    };
    // The first three files have content but no usable title, and the fallback is the full file
    // name. The last two have nothing after an optional byte-order mark, and the fallback drops
    // the extension. Loading succeeds in all five cases, even for text that is no rundown.
    const Case cases[] = {
        {"no Slug element", "<Rundown><RoID>R</RoID></Rundown>", QStringLiteral("7.xml")},
        {"an empty Slug element", "\xEF\xBB\xBF<Rundown><Slug></Slug></Rundown>",
         QStringLiteral("7.xml")},
        {"not a rundown file at all", "hello", QStringLiteral("7.xml")},
        {"an empty file", "", QStringLiteral("7")},
        {"only a byte-order mark", "\xEF\xBB\xBF", QStringLiteral("7")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case lets them all use the name 7.xml, from which the expected
        // titles are derived.
        testsupport::TempDir dir;
        const QString path = dir.write(QStringLiteral("7.xml"), c.content);
        TAkis akis;
        ASSERT_TRUE(akis.DosyaYukle(path));
        EXPECT_EQ(akis.AkisBaslik, c.title);
        EXPECT_TRUE(akis.Haberler.isEmpty());
    }
}

TEST(TAkis, ReadingAppendsAfterTheStoriesAlreadyHeld)
{
    testsupport::TempDir dir;
    TAkis akis;
    Fill(akis);
    const QString path = dir.filePath(QStringLiteral("4.xml"));
    ASSERT_TRUE(akis.DosyaKaydet(path));
    TAkis back;
    // DosyaYukle does not clear the list first: S0 stays in front and the two stories from the
    // file follow it. A caller that wants just the file's stories has to start from an empty
    // rundown.
    back.HaberEkle(QStringLiteral("S0"), QStringLiteral("Before"));
    // The file does not store Tur, so loading must leave the value set here as it is.
    back.Tur = atMos;
    ASSERT_TRUE(back.DosyaYukle(path));
    EXPECT_EQ(Codes(back), QStringList({"S0", "S1", "S2"}));
    EXPECT_EQ(back.Tur, atMos);
    // S0 takes position 0, so S1 with its page is now at position 1.
    EXPECT_EQ(back.Haberler[1]->Sayfa, QStringLiteral("A01"));
}

TEST(TAkis, FileErrorsReachTheCaller)
{
    testsupport::TempDir dir;
    TAkis akis;
    // Saving does not create a missing parent folder; it reports failure instead.
    EXPECT_FALSE(akis.DosyaKaydet(dir.filePath(QStringLiteral("missing/1.xml"))));
    EXPECT_FALSE(akis.DosyaYukle(dir.filePath(QStringLiteral("missing.xml"))));
}

TEST(TAkis, AFailedWriteKeepsThePreviousFile)
{
    testsupport::TempDir dir;
    TAkis akis;
    Fill(akis);
    const QString path = dir.filePath(QStringLiteral("5.xml"));
    ASSERT_TRUE(akis.DosyaKaydet(path));
    const QByteArray before = testsupport::TempDir::read(path);

    // A file size limit below the new text makes the write fail part-way, as a full disk does.
    akis.Haberler[0]->Metin = QString(8192, u'x');
    // By default this signal ends the process when a write passes the size limit. Once it is
    // ignored, the write call returns an error instead, which is what DosyaKaydet has to handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowers just the soft limit. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights. The first save fits into 1024 bytes, while the 8192
    // letters of the new text do not.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = akis.DosyaKaydet(path);
    // The limit holds for the whole process, so it is lifted before any check runs; no assertion
    // may stand between the two calls, because leaving early would keep the limit on for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::TempDir::read(path), before);
    // The failed save must not leave a partly written file next to the old one under a second
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"5.xml"}));
}

// Codes need not be unique: HaberBul gives the position of the first match, or -1 if there is
// none. Case and trailing spaces count as differences.
TEST(TAkis, FindsStoriesByExactCode)
{
    TAkis akis;
    akis.HaberEkle(QStringLiteral("A"), QStringLiteral("first"));
    akis.HaberEkle(QStringLiteral("B"), QStringLiteral("second"));
    akis.HaberEkle(QStringLiteral("A"), QStringLiteral("third"));
    EXPECT_EQ(akis.HaberBul(QStringLiteral("A")), 0);
    EXPECT_EQ(akis.HaberBul(QStringLiteral("B")), 1);
    EXPECT_EQ(akis.HaberBul(QStringLiteral("a")), -1);
    EXPECT_EQ(akis.HaberBul(QStringLiteral("A ")), -1);
    // The third story shares its code with the first, so HaberBul does not reach it; its position
    // does.
    EXPECT_EQ(akis.HaberGetir(2)->Baslik, QStringLiteral("third"));
    // With three stories the valid positions are 0 to 2. A position outside them throws, unlike an
    // unknown code, which gives -1.
    EXPECT_THROW(akis.HaberGetir(3), std::out_of_range);
    EXPECT_THROW(akis.HaberGetir(-1), std::out_of_range);
}

TEST(TAkis, UpdatesOnlyExistingStories)
{
    TAkis akis;
    akis.HaberEkle(QStringLiteral("A"), QStringLiteral("first"));
    akis.HaberEkle(QStringLiteral("B"), QStringLiteral("second"));
    // Position 2 is one past the end, -1 is what HaberBul returns for an unknown code, and "b"
    // differs from "B" in case. All three calls change nothing and do not throw.
    akis.HaberGuncelle(2, QStringLiteral("X"), QStringLiteral("x"));
    akis.HaberGuncelle(-1, QStringLiteral("X"), QStringLiteral("x"));
    akis.HaberGuncelle(QStringLiteral("b"), QStringLiteral("x"));
    EXPECT_EQ(Codes(akis), QStringList({"A", "B"}));
    EXPECT_EQ(akis.Haberler[1]->Baslik, QStringLiteral("second"));

    // The form that takes a position replaces code and title, while the form that takes a code
    // finds the story by it and replaces the title alone.
    akis.HaberGuncelle(1, QStringLiteral("C"), QStringLiteral("third"));
    akis.HaberGuncelle(QStringLiteral("A"), QStringLiteral("renamed"));
    EXPECT_EQ(Codes(akis), QStringList({"A", "C"}));
    EXPECT_EQ(akis.Haberler[0]->Baslik, QStringLiteral("renamed"));
    EXPECT_EQ(akis.Haberler[1]->Baslik, QStringLiteral("third"));
}

TEST(TAkis, SyncTakesTheNewOrderAndKeepsArrivedTexts)
{
    TAkis eski;
    eski.AkisKod = QStringLiteral("RO1");
    PAkisHaber a = eski.HaberEkle(QStringLiteral("A"), QStringLiteral("a"));
    a->Metin = QStringLiteral("text A");
    a->MetinAlindi = true;
    // Set to true here so that the check after the sync can show that this flag is not carried
    // over.
    a->NesneGorunuyor = true;
    PAkisHaber b = eski.HaberEkle(QStringLiteral("B"), QStringLiteral("b"));
    b->Metin = QStringLiteral("text B");
    b->MetinAlindi = true;

    TAkis yeni;
    yeni.AkisKod = QStringLiteral("RO1");
    yeni.AkisBaslik = QStringLiteral("6PM new");
    yeni.Tur = atMos;
    yeni.Kaynak = QStringLiteral("NCS1");
    yeni.Hedef = QStringLiteral("PROMPTER");
    // The incoming stories have titles but no texts. B and A have changed places and C is new, so
    // the merge has to match by code and not by position.
    yeni.HaberEkle(QStringLiteral("B"), QStringLiteral("b2"));
    yeni.HaberEkle(QStringLiteral("A"), QStringLiteral("a2"));
    yeni.HaberEkle(QStringLiteral("C"), QStringLiteral("c2"));

    // Takes the header fields, the order and the titles from yeni and the arrived texts from eski.
    // It empties the story list of yeni, so a caller must not count on finding stories there
    // afterwards.
    eski.AkistanBasliklariSenkronla(yeni);
    EXPECT_TRUE(yeni.Haberler.isEmpty());
    EXPECT_EQ(eski.AkisBaslik, QStringLiteral("6PM new"));
    EXPECT_EQ(eski.Tur, atMos);
    EXPECT_EQ(eski.Kaynak, QStringLiteral("NCS1"));
    EXPECT_EQ(eski.Hedef, QStringLiteral("PROMPTER"));
    EXPECT_EQ(Codes(eski), QStringList({"B", "A", "C"}));
    // B moves from position 1 to 0: its title is the new "b2", its text still the old "text B".
    EXPECT_EQ(eski.Haberler[0]->Baslik, QStringLiteral("b2"));
    EXPECT_EQ(eski.Haberler[0]->Metin, QStringLiteral("text B"));
    EXPECT_EQ(eski.Haberler[1]->Metin, QStringLiteral("text A"));
    EXPECT_TRUE(eski.Haberler[1]->MetinAlindi);
    // The flag for an arrived text travels with the text, but NesneGorunuyor starts again at
    // false.
    EXPECT_FALSE(eski.Haberler[1]->NesneGorunuyor);
    // C has no counterpart in the old list, so it starts without a text and with its flag down.
    EXPECT_TRUE(eski.Haberler[2]->Metin.isEmpty());
    EXPECT_FALSE(eski.Haberler[2]->MetinAlindi);
}
