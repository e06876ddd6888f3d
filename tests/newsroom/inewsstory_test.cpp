/*
 * Fixes what the newsroom parsers make of raw server text: listings become entries or folder
 * items, and a story becomes a record with its fields, reading time and prompter body. Most rules
 * stand in tables, whose expected values are compared exactly, down to blanks and line ends. The
 * settings passed to parseStory decide whether the page shows in the heading and whether captions
 * go. The last test feeds the same functions random text and only asks that they return.
 */
#include <newsroom/inewsstory.h>

#include <gtest/gtest.h>

#include <QRandomGenerator>

using newsroom::InewsSettings;

namespace {

struct ListingCase
{
    const char *what;
    QString line;
    QString kod;
    QString ad;
    QString etiket;
};

const ListingCase kListingCases[] = {
    {"a story line ends with the locator and the slug",
     "---------- 1 1     0 Oct 25 06:19  040CE84D:0044D4CD:6ADD2EE7 WEATHER", "040CE84D", "WEATHER",
     "040CE84D:0044D4CD:6ADD2EE7 WEATHER"},
    {"a floated story with a slug of several words",
     "-f-------- 1 1     0 Oct 25 06:19  0A1B2C3D:00000001:00000002 SLUG TEXT  HERE", "0A1B2C3D",
     "SLUG TEXT  HERE", "0A1B2C3D:00000001:00000002 SLUG TEXT  HERE"},
    {"a line without a qualifying token", "d--------- 1 d    27 Apr 30  2025 .SHOWS", "", "", " "},
    {"an earlier time with fractional seconds is taken as the locator",
     "---------- 1 1 0 2025-10-25 06:19:00.000 040CE84D:0044D4CD:6ADD2EE7 WEATHER", "06",
     "040CE84D:0044D4CD:6ADD2EE7 WEATHER", "06:19:00.000 040CE84D:0044D4CD:6ADD2EE7 WEATHER"},
    {"a token of exactly eight characters does not qualify", "1:2:3:45 040CE84D:0:1 X", "040CE84D",
     "X", "040CE84D:0:1 X"},
};

} // namespace

TEST(InewsListing, SplitsLinesIntoLocatorAndSlug)
{
    for (const ListingCase &c : kListingCases) {
        SCOPED_TRACE(c.what);
        // The line end closes the entry: it must neither start a second, empty one nor show up in
        // Tanim.
        const TINewsDosyaListe entries = newsroom::parseRundownListing(c.line + "\r\n");
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].Kod, c.kod);
        EXPECT_EQ(entries[0].Ad, c.ad);
        EXPECT_EQ(entries[0].Etiket, c.etiket);
        EXPECT_EQ(entries[0].Tanim, c.line);
    }
}

// The input is in descending order on purpose. Sorting by locator or by slug would swap the two
// entries, while the order in a rundown is the order of the show.
TEST(InewsListing, KeepsTheRundownOrder)
{
    const TINewsDosyaListe entries
        = newsroom::parseRundownListing("---------- 1 1 0 Oct 25 06:19  0000000B:1:00000001 B\r\n"
                                        "---------- 1 1 0 Oct 25 06:19  0000000A:1:00000001 A\r\n");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Kod, "0000000B");
    EXPECT_EQ(entries[1].Kod, "0000000A");
}

TEST(InewsListing, FolderListingGivesNamesAndKinds)
{
    // The leading d marks a folder. The third line has an owner and a group where the others have
    // a single column, so the name cannot be found by counting columns from the left; it is what
    // follows the date and the time or year. It may hold blanks, as in "Unix folder".
    const auto items = newsroom::parseFolderListing(
        "d--------- 1 d    27 Apr 30  2025 SHOW.0900\r\n"
        "---------- 1 1     0 Oct 25 06:19  040CE84D:0044D4CD:6ADD2EE7 WEATHER\r\n"
        "drwxr-xr-x 2 owner group 4096 Jan  2 10:00 Unix folder\r\n");
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].name, "SHOW.0900");
    EXPECT_TRUE(items[0].folder);
    EXPECT_EQ(items[1].name, "040CE84D:0044D4CD:6ADD2EE7 WEATHER");
    EXPECT_FALSE(items[1].folder);
    EXPECT_EQ(items[2].name, "Unix folder");
    EXPECT_TRUE(items[2].folder);
}

namespace {

struct MetaCase
{
    const char *what;
    QString meta;
    int words;
    int rate;
    // Expected reading time: words * 60 / rate, rounded to whole seconds.
    int seconds;
    bool isBreak;
    bool isFloat;
};

// 120 words at a rate of 180 give 120 * 60 / 180 = 40 seconds. Halves go to the even neighbour: 1
// * 60 / 120 = 0.5 gives 0, and 3 * 60 / 120 = 1.5 gives 2. 2147483647 * 60 does not fit an int,
// so the result is held at the limit instead of wrapping round. The lowest int is written as
// -2147483647 - 1 because 2147483648 alone is too large for an int literal. A flag counts with or
// without a value, as BREAK=1 shows.
const MetaCase kMetaCases[] = {
    {"words and rate give the reading time", "<meta words=120 rate=180>", 120, 180, 40, false,
     false},
    {"a half second rounds to the even number", "<meta words=1 rate=120>", 1, 120, 0, false, false},
    {"one and a half seconds round to two", "<meta words=3 rate=120>", 3, 120, 2, false, false},
    {"a zero rate gives no time", "<meta words=100 rate=0 break>", 100, 0, 0, true, false},
    {"a missing rate gives no time", "<meta words=100 float>", 100, 0, 0, false, true},
    {"a quoted value reads as 0", "<meta words=\"120\" rate=180>", 0, 180, 0, false, false},
    {"a reading time too long for a number is held at its limit", "<meta words=2147483647 rate=1>",
     2147483647, 1, 2147483647, false, false},
    {"and one below the lowest number at that limit", "<meta words=-2147483648 rate=1>",
     -2147483647 - 1, 1, -2147483647 - 1, false, false},
    {"names regardless of letter case", "<meta WORDS=60 Rate=60 FLOAT BREAK=1>", 60, 60, 60, true,
     true},
};

} // namespace

TEST(InewsStory, ReadsTheMetaTag)
{
    for (const MetaCase &c : kMetaCases) {
        SCOPED_TRACE(c.what);
        // The blanks around 42 check that the story id is trimmed.
        const TINewsDosya story = newsroom::parseStory(
            "<nsml><head>" + c.meta + "<storyid> 42 </storyid></head><body></body></nsml>", {});
        EXPECT_EQ(story.Veri_MetaWords, c.words);
        EXPECT_EQ(story.Veri_MetaRate, c.rate);
        EXPECT_EQ(story.Veri_MetaSure, c.seconds);
        EXPECT_EQ(story.Veri_MetaBreak, c.isBreak);
        EXPECT_EQ(story.Veri_MetaFloat, c.isFloat);
        EXPECT_EQ(story.Veri_StoryID, "42");
    }
}

// The body is put together in a fixed order: heading, presenter, then the content of the body
// element, with CR LF between them. The title loses its outer blanks, while Veri keeps the input
// exactly as it came.
TEST(InewsStory, BuildsHeadingPresenterAndBody)
{
    const QString nsml = "<nsml><story><fields><f id=title> Opening </f><f id=page-number>12</f>"
                         "<f id=presenter>Anna</f><f id=v-shot>CU</f><f id=v-format>HD</f></fields>"
                         "<body><p>Good evening</p></body></story></nsml>";
    InewsSettings settings;
    settings.pageInHeading = true;
    const TINewsDosya story = newsroom::parseStory(nsml, settings);
    EXPECT_EQ(story.Veri_Title, "Opening");
    EXPECT_EQ(story.Veri_VShot, "CU");
    EXPECT_EQ(story.Veri_VFormat, "HD");
    EXPECT_EQ(story.Veri_Body,
              "<h1 id=\"\" name=\"12\"><pagenum>[12]</pagenum>Opening</h1>\r\n"
              "<storyPresenter>Anna</storyPresenter>\r\n<p>Good evening</p>");
    EXPECT_EQ(story.Veri, nsml);

    // The switch affects only the pagenum element; the name attribute carries the page in both
    // cases. The heading with its CR LF is 34 characters long, so left(34) compares just that
    // first line.
    settings.pageInHeading = false;
    EXPECT_EQ(newsroom::parseStory(nsml, settings).Veri_Body.left(34),
              "<h1 id=\"\" name=\"12\">Opening</h1>\r\n");
}

// The heading depends on the title alone. Without one, the page number does not appear in the body
// either.
TEST(InewsStory, StoryWithoutTitleGetsNoHeading)
{
    const TINewsDosya story
        = newsroom::parseStory("<fields><f id=page-number>3</f></fields><body><p>x</p></body>", {});
    EXPECT_EQ(story.Veri_Body, "<p>x</p>");
}

TEST(InewsStory, FieldWrittenDifferentlyIsNotFound)
{
    // A field's opening tag is matched as literal text, here <f id=title>. Quotes around the id or
    // one more attribute make it a different text, so neither field counts as the title.
    const TINewsDosya story = newsroom::parseStory(
        "<fields><f id=\"title\">A</f><f id=title x=1>B</f></fields><body></body>", {});
    EXPECT_EQ(story.Veri_Title, "");
}

TEST(InewsStory, MissingPartsGiveEmptyFields)
{
    // Text without any of the expected tags is not an error: the record is still returned, with
    // the raw input in Veri.
    const TINewsDosya story = newsroom::parseStory("not a story at all", {});
    EXPECT_EQ(story.Veri_Body, "");
    EXPECT_EQ(story.Veri_MetaSure, 0);
    EXPECT_EQ(story.Veri, "not a story at all");
}

// Regression: the page went into the heading's name attribute as it stood, so a quote in it
// ended the attribute and the rest became markup of its own.
TEST(InewsStory, PageLabelIsEscapedInTheHeadingName)
{
    const TINewsDosya story = newsroom::parseStory(
        "<fields><f id=title>T</f><f id=page-number>A1\" onclick=\"x</f></fields><body></body>",
        [] {
            InewsSettings settings;
            // Keeps the page out of the visible heading, so that the expected text shows only how
            // the attribute is escaped.
            settings.pageInHeading = false;
            return settings;
        }());
    // Both quotes turn into &quot;, so the whole page stays one attribute value. The heading keeps
    // its line end even when nothing follows it.
    EXPECT_EQ(story.Veri_Body, "<h1 id=\"\" name=\"A1&quot; onclick=&quot;x\">T</h1>\r\n");
}

namespace {

struct CaptionCase
{
    const char *what;
    QString body;
    QString expected;
};

// A caption goes only if it is closed within its own paragraph. The paragraph goes with it when
// nothing else is left inside; otherwise the remaining text stays with its blanks. In the third
// case CAP1 leaves "<p> spoken text</p>", and the second paragraph disappears while the line end
// before it stays.
const CaptionCase kCaptionCases[] = {
    {"a paragraph holding only a caption disappears", "<p>a</p><p><cc>CAPTION</cc></p><p>b</p>",
     "<p>a</p><p>b</p>"},
    {"a caption inside spoken text goes alone", "<p>Hello <cc>CAP</cc>world</p>",
     "<p>Hello world</p>"},
    // Regression: removing "<p><cc>" .. "</cc></p>" literally ran from a caption at the start of
    // a spoken paragraph to the end of a later caption paragraph, taking the spoken text with it.
    {"removal never reaches across a paragraph boundary",
     "<p><cc>CAP1</cc> spoken text</p>\r\n<p><cc>CAP2</cc></p>", "<p> spoken text</p>\r\n"},
    {"two captions with spoken text between them keep the text",
     "<p><cc>A</cc> spoken <cc>B</cc></p>", "<p> spoken </p>"},
    {"an unclosed caption is left alone", "<p><cc>open</p><p>next</p>",
     "<p><cc>open</p><p>next</p>"},
    {"captions side by side all go", "<p><cc>A</cc></p><p><cc>B</cc></p>", ""},
};

} // namespace

TEST(InewsStory, RemovesClosedCaptionsWithinParagraphs)
{
    InewsSettings hideCaptions;
    hideCaptions.hideClosedCaptions = true;
    for (const CaptionCase &c : kCaptionCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(newsroom::removeClosedCaptions(c.body), c.expected);
        // The story has no title and no presenter, so Veri_Body is the filtered body alone and
        // must equal the result of the direct call.
        const TINewsDosya story = newsroom::parseStory("<body>" + c.body + "</body>", hideCaptions);
        EXPECT_EQ(story.Veri_Body, c.expected);
    }
    // With default settings the captions stay.
    EXPECT_EQ(newsroom::parseStory("<body><p><cc>A</cc></p></body>", {}).Veri_Body,
              "<p><cc>A</cc></p>");
}

TEST(InewsStory, MarksParagraphsThatBeginWithTheMarker)
{
    // Only the start of a paragraph counts: "text [x]" holds the marker further in and stays
    // unmarked, while "[y" is marked although its bracket never closes.
    EXPECT_EQ(newsroom::markHiddenParagraphs("<p>[note]</p><p>text [x]</p><p>[y</p>", "["),
              "<p class=\"hidden\">[note]</p><p>text [x]</p><p class=\"hidden\">[y</p>");
    EXPECT_EQ(newsroom::markHiddenParagraphs("<p>[note]</p>", ""), "<p>[note]</p>");
}

// The parsers take whatever a server sends: random and cut-up input must never crash them.
TEST(InewsParsers, SurviveArbitraryInput)
{
    // Whole tags mixed with cut ones such as "<meta " and "words=", so that random joins give
    // nearly valid stories with parts unclosed, repeated or out of order.
    const QString pieces[] = {"<head>",
                              "</head>",
                              "<meta ",
                              ">",
                              "<storyid>",
                              "<fields>",
                              "</fields>",
                              "<f id=title>",
                              "<f id=page-number>",
                              "</f>",
                              "<body>",
                              "</body>",
                              "<p>",
                              "</p>",
                              "<cc>",
                              "</cc>",
                              "=",
                              " ",
                              ":",
                              "040CE84D:0:1",
                              "\r\n",
                              "\"",
                              "words=",
                              "rate=0",
                              "x"};
    // The fixed seed gives the same 3000 texts on each run, so a crash can be repeated.
    QRandomGenerator random(12345);
    InewsSettings settings;
    settings.hideClosedCaptions = true;
    settings.hideMarkedParagraphs = true;
    settings.hiddenParagraphMarker = "[";
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Between 0 and 39 pieces; 0 also tests empty input.
        const int count = int(random.bounded(40));
        // About one piece in four is a single random character instead of an entry of the table.
        // The upper bound is excluded, so the characters run from 1 to 0xD7FE and stay below the
        // surrogates.
        for (int i = 0; i < count; ++i)
            text += random.bounded(4) == 0 ? QString(QChar(char16_t(random.bounded(1, 0xD7FF))))
                                           : pieces[random.bounded(int(std::size(pieces)))];
        // No result is checked; coming back from each call is the test.
        const TINewsDosya story = newsroom::parseStory(text, settings);
        newsroom::markHiddenParagraphs(story.Veri_Body, settings.hiddenParagraphMarker);
        newsroom::parseRundownListing(text);
        newsroom::parseFolderListing(text);
    }
}
