// What MOS messages do to a rundown: the move and element-action index rules as tables, the
// rundown refilled and replaced, story texts, and the rundown as the editor's script.

#include <studio/rundowns/mosrundown.h>

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Feeds MOS messages, written as XML text, to the code that builds and changes a rundown, and
// checks the result. A message body is wrapped in a fixed header and parsed; a roCreate becomes a
// new rundown, and other messages are applied to an existing one, which changes in place and
// yields a status text and a refresh kind. A table of cases covers the story order after moves,
// inserts and deletes, each starting from the same four stories. The remaining tests look at the
// fields taken from messages, at texts kept across a replace, and at the script generated for the
// editor.
TMosXml Message(const QString &Body)
{
    TMosXml xml;
    EXPECT_TRUE(xml.ParseMosMessage(QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>"
                                                   "<messageID>7</messageID>")
                                    + Body + QStringLiteral("</mos>")));
    return xml;
}

// A rundown RO1 with one story per code, titled after its code.
std::unique_ptr<TAkis> Rundown(const QStringList &Kodlar)
{
    QString stories;
    for (const QString &kod : Kodlar)
        stories += QStringLiteral("<story><storyID>%1</storyID><storySlug>%1</storySlug></story>")
                       .arg(kod);
    return RundownFromMessage(
        Message(QStringLiteral("<roCreate><roID>RO1</roID><roSlug>Show</roSlug>%1</roCreate>")
                    .arg(stories)));
}

// Reads the codes in list order, so comparing the result checks both which stories exist and where
// they stand.
QStringList Codes(const TAkis &Akis)
{
    QStringList kodlar;
    for (const TAkisHaber *haber : Akis.Haberler)
        kodlar << haber->Kod;
    return kodlar;
}

// Default settings, shared by each call that applies a message; no test changes them.
const newsroom::MosSettings kAyar;

struct Case
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    const char *body; // inside <mos>, after the header
    QStringList after; // the story order afterwards
    // Not simply whether the order changed: a complete move asks for Later even when it moves
    // nothing (MoveOfMissingStory, MoveBeforeItself), while a move lacking its second id gives
    // None. Deleting an existing story gives Now through roStoryDelete but Later through
    // roElementAction.
    studio::MosRefresh refresh;
};

class MosActions : public ::testing::TestWithParam<Case>
{ };

TEST_P(MosActions, ChangeTheOrderAsTheRulesSay)
{
    // Built afresh for each case, so no case sees the order left by another.
    auto akis = Rundown({"A", "B", "C", "D"});
    const studio::MosApplied sonuc
        = studio::ApplyMosMessage(*akis, Message(QString::fromUtf8(GetParam().body)), kAyar);
    EXPECT_EQ(Codes(*akis), GetParam().after);
    EXPECT_EQ(sonuc.refresh, GetParam().refresh);
}

using R = studio::MosRefresh;
// The target position counts after the moved story is taken out. MoveEarlierBeforeLater: removing
// A from A B C D leaves B C D, where C has gone from index 2 to 1, and inserting there gives B A C
// D; using the old index 2 would give B C A D. Several sources keep the order in which the message
// names them, not their order in the rundown: D and C before B give A D C B. Missing sources are
// skipped, and a missing target means the end of the list.
const Case kCases[] = {
    // roStoryMove: the first id goes just before the second; a missing second: to the end.
    {"MoveLaterBeforeEarlier",
     "<roStoryMove><roID>RO1</roID><storyID>D</storyID><storyID>B</storyID></roStoryMove>",
     {"A", "D", "B", "C"},
     R::Later},
    {"MoveEarlierBeforeLater",
     "<roStoryMove><roID>RO1</roID><storyID>A</storyID><storyID>C</storyID></roStoryMove>",
     {"B", "A", "C", "D"},
     R::Later},
    {"MoveToMissingGoesToEnd",
     "<roStoryMove><roID>RO1</roID><storyID>B</storyID><storyID>X</storyID></roStoryMove>",
     {"A", "C", "D", "B"},
     R::Later},
    {"MoveOfMissingStory",
     "<roStoryMove><roID>RO1</roID><storyID>X</storyID><storyID>B</storyID></roStoryMove>",
     {"A", "B", "C", "D"},
     R::Later},
    {"MoveBeforeItself",
     "<roStoryMove><roID>RO1</roID><storyID>B</storyID><storyID>B</storyID></roStoryMove>",
     {"A", "B", "C", "D"},
     R::Later},
    {"MoveWithOneId",
     "<roStoryMove><roID>RO1</roID><storyID>D</storyID></roStoryMove>",
     {"A", "B", "C", "D"},
     R::None},
    {"MoveBeforeNextStays",
     "<roStoryMove><roID>RO1</roID><storyID>B</storyID><storyID>C</storyID></roStoryMove>",
     {"A", "B", "C", "D"},
     R::Later},
    // roElementAction MOVE: sources in their order just before the target.
    {"ElementMoveSeveral",
     "<roElementAction operation=\"MOVE\"><roID>RO1</roID><element_target><storyID>B</storyID>"
     "</element_target><element_source><storyID>D</storyID><storyID>C</storyID>"
     "</element_source></roElementAction>",
     {"A", "D", "C", "B"},
     R::Later},
    {"ElementMoveForward",
     "<roElementAction operation=\"MOVE\"><roID>RO1</roID><element_target><storyID>D</storyID>"
     "</element_target><element_source><storyID>A</storyID><storyID>B</storyID>"
     "</element_source></roElementAction>",
     {"C", "A", "B", "D"},
     R::Later},
    {"ElementMoveToMissingTarget",
     "<roElementAction operation=\"MOVE\"><roID>RO1</roID><element_target><storyID>X</storyID>"
     "</element_target><element_source><storyID>A</storyID></element_source></roElementAction>",
     {"B", "C", "D", "A"},
     R::Later},
    {"ElementMoveSkipsMissingSource",
     "<roElementAction operation=\"MOVE\"><roID>RO1</roID><element_target><storyID>A</storyID>"
     "</element_target><element_source><storyID>X</storyID><storyID>C</storyID>"
     "</element_source></roElementAction>",
     {"C", "A", "B", "D"},
     R::Later},
    {"ElementMoveWithoutSources",
     "<roElementAction operation=\"MOVE\"><roID>RO1</roID><element_target><storyID>A</storyID>"
     "</element_target><element_source></element_source></roElementAction>",
     {"A", "B", "C", "D"},
     R::None},
    // INSERT before the target (the first storyID), or at the end when it is missing.
    {"ElementInsert",
     "<roElementAction operation=\"INSERT\"><roID>RO1</roID><element_target><storyID>C"
     "</storyID></element_target><element_source><story><storyID>N</storyID><storySlug>New"
     "</storySlug></story></element_source></roElementAction>",
     {"A", "B", "N", "C", "D"},
     R::Later},
    {"ElementInsertMissingTarget",
     "<roElementAction operation=\"INSERT\"><roID>RO1</roID><element_target><storyID>X"
     "</storyID></element_target><element_source><story><storyID>N</storyID></story>"
     "</element_source></roElementAction>",
     {"A", "B", "C", "D", "N"},
     R::Later},
    {"ElementDelete",
     "<roElementAction operation=\"DELETE\"><roID>RO1</roID><element_source><storyID>B"
     "</storyID><storyID>C</storyID></element_source></roElementAction>",
     {"A", "C", "D"},
     R::Later},
    {"ElementDeleteMissing",
     "<roElementAction operation=\"DELETE\"><roID>RO1</roID><element_source><storyID>X"
     "</storyID></element_source></roElementAction>",
     {"A", "B", "C", "D"},
     R::None},
    {"ElementReplaceIgnored",
     "<roElementAction operation=\"REPLACE\"><roID>RO1</roID><element_target><storyID>A"
     "</storyID></element_target><element_source><story><storyID>N</storyID></story>"
     "</element_source></roElementAction>",
     {"A", "B", "C", "D"},
     R::None},
    {"ElementWithoutOperation",
     "<roElementAction><roID>RO1</roID><element_source><storyID>A</storyID></element_source>"
     "</roElementAction>",
     {"A", "B", "C", "D"},
     R::None},
    // The legacy story messages.
    {"StoryInsert",
     "<roStoryInsert><roID>RO1</roID><storyID>B</storyID><story><storyID>N</storyID>"
     "<storySlug>New</storySlug></story></roStoryInsert>",
     {"A", "N", "B", "C", "D"},
     R::Later},
    {"StoryAppend",
     "<roStoryAppend><roID>RO1</roID><story><storyID>N</storyID></story></roStoryAppend>",
     {"A", "B", "C", "D", "N"},
     R::Later},
    {"StoryDeleteIsAtOnce",
     "<roStoryDelete><roID>RO1</roID><storyID>A</storyID></roStoryDelete>",
     {"B", "C", "D"},
     R::Now},
    {"StoryDeleteMissing",
     "<roStoryDelete><roID>RO1</roID><storyID>X</storyID></roStoryDelete>",
     {"A", "B", "C", "D"},
     R::None},
    {"ReadToAirChangesNothing",
     "<roReadyToAir><roID>RO1</roID><roAir>READY</roAir></roReadyToAir>",
     {"A", "B", "C", "D"},
     R::None},
};

// Each row becomes a test of its own, named after its first field, so a failure points to the rule
// and one row can be run alone.
INSTANTIATE_TEST_SUITE_P(Rules, MosActions, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MosRundown, CreateTakesIdentifiersAndStories)
{
    auto akis = RundownFromMessage(
        Message("<roCreate><roID>RO9</roID><roSlug> 6PM &amp; \u00C7a\u011F </roSlug>"
                "<story><storyID> S1 </storyID><storySlug> Opening </storySlug>"
                "<storyNum> A01 </storyNum></story><story><storyID>S2</storyID></story>"
                "</roCreate>"));
    // Fatal, because the checks below dereference the pointer, and RundownFromMessage can return
    // null.
    ASSERT_TRUE(akis);
    EXPECT_EQ(akis->AkisKod, "RO9");
    // The source is the header's ncsID and the destination its mosID, both supplied by Message
    // rather than by the roCreate body.
    EXPECT_EQ(akis->Kaynak, "NCS1");
    EXPECT_EQ(akis->Hedef, "PROMPTER");
    EXPECT_EQ(akis->Tur, atMos);
    // The slug was sent with outer spaces and an escaped ampersand; the displayed title has
    // neither.
    EXPECT_EQ(studio::RundownTitle(akis->AkisBaslik), QString::fromUtf8("6PM & Ça\u011F"));
    ASSERT_EQ(akis->Haberler.size(), 2);
    EXPECT_EQ(akis->Haberler[0]->Kod, " S1 "); // the code is taken as sent
    // Unlike the code above, the slug and the page number lose their outer spaces.
    EXPECT_EQ(akis->Haberler[0]->Baslik, "Opening");
    EXPECT_EQ(akis->Haberler[0]->Sayfa, "A01");
    // A roCreate story without a body still becomes an entry; its text stays empty.
    EXPECT_TRUE(akis->Haberler[1]->Metin.isEmpty());
    // Only a message that can create a rundown yields one; a roDelete gives null even though it
    // carries a valid roID.
    EXPECT_FALSE(RundownFromMessage(Message("<roDelete><roID>RO9</roID></roDelete>")));
}

TEST(MosRundown, ReplaceKeepsTextsOfSurvivingStories)
{
    auto akis = Rundown({"A", "B", "C"});
    // Gives B a text first, so that there is something to keep when the replace arrives.
    studio::ApplyMosMessage(*akis,
                            Message("<roStorySend><roID>RO1</roID><storyID>B</storyID>"
                                    "<storySlug>Bee</storySlug><storyNum>2</storyNum>"
                                    "<storyBody><p>Text of B</p></storyBody></roStorySend>"),
                            kAyar);
    const auto sonuc = studio::ApplyMosMessage(
        *akis,
        Message("<roReplace><roID>RO1</roID><roSlug>Renamed</roSlug><story><storyID>C</storyID>"
                "<storySlug>Sea</storySlug></story><story><storyID>B</storyID><storySlug>Bee 2"
                "</storySlug></story></roReplace>"),
        kAyar);
    // The list follows the replacing message: A is gone because it is not named, and C now stands
    // before B.
    EXPECT_EQ(Codes(*akis), QStringList({"C", "B"}));
    EXPECT_EQ(akis->AkisBaslik, "Renamed");
    EXPECT_EQ(akis->Haberler[1]->Baslik, "Bee 2");
    // The roReplace names B with a new slug but no body, so this text can only come from the
    // earlier roStorySend. Without carrying it over, a replace would blank each story until its
    // text was sent again.
    EXPECT_TRUE(akis->Haberler[1]->Metin.contains("Text of B"));
    // The status is built from the new slug, so the title is updated before the status is made.
    EXPECT_EQ(sonuc.status, "MOS* Renamed");
    EXPECT_EQ(sonuc.refresh, R::Later);
}

TEST(MosRundown, StorySendFillsTheStory)
{
    auto akis = Rundown({"A", "B"});
    const auto sonuc = studio::ApplyMosMessage(
        *akis,
        Message("<roStorySend><roID>RO1</roID><storyID>A</storyID><storySlug> Top </storySlug>"
                "<storyNum>7</storyNum><storyBody Read1stMEMasBody=\"true\"><p>Good evening</p>"
                "</storyBody></roStorySend>"),
        kAyar);
    // Points into the rundown, which owns the story; it is used only before the next message is
    // applied.
    const TAkisHaber *haber = akis->Haberler[0];
    // Marks that a text has arrived for the story, which an empty Metin alone could not tell from
    // a story sent with no text.
    EXPECT_TRUE(haber->MetinAlindi);
    EXPECT_EQ(haber->Baslik, "Top");
    EXPECT_EQ(haber->Sayfa, "7");
    EXPECT_TRUE(haber->Metin.contains("Good evening"));
    EXPECT_EQ(sonuc.status, "MOS: Top");
    const auto hic = studio::ApplyMosMessage(
        *akis, Message("<roStorySend><roID>RO1</roID><storyID>X</storyID></roStorySend>"), kAyar);
    // A text for a story that the rundown does not have asks for no refresh.
    EXPECT_EQ(hic.refresh, R::None);
}

TEST(MosRundown, ScriptHasOneHeadingAndParagraphPerStory)
{
    auto akis = Rundown({"A", "B"});
    // Only the first story gets a page, so the expected script shows both heading forms: with a
    // page, the name attribute and the bracketed pagenum; without one, neither of them.
    akis->Haberler[0]->Sayfa = "A01";
    // The text is already markup and goes into the paragraph unescaped, so the bold tags must come
    // out as they are.
    akis->Haberler[0]->Metin = "<b>Hi</b>";
    // The flag set to true adds the visible page element. A story without text still gets its
    // empty paragraph, which keeps one heading and one paragraph per story, each ending in CR LF.
    EXPECT_EQ(studio::RundownScript(*akis, true),
              "<h1 id=\"\" name=\"A01\"><pagenum>[A01]</pagenum>A</h1>\r\n<p><b>Hi</b></p>\r\n"
              "<h1 id=\"\">B</h1>\r\n<p></p>\r\n");
    // With the flag off just the visible pagenum goes; the page stays in the name attribute.
    EXPECT_TRUE(studio::RundownScript(*akis, false).startsWith("<h1 id=\"\" name=\"A01\">A</h1>"));
}

TEST(MosRundown, APageWithADoubleQuoteStaysInItsHeading)
{
    auto akis = Rundown({"A"});
    // Written raw into name="...", this quote would end the attribute after 12 and leave B outside
    // it.
    akis->Haberler[0]->Sayfa = "12\"B";
    // Read back by an XML reader: the heading keeps its page whole, and nothing else.
    QXmlStreamReader xml(QStringLiteral("<script>") + studio::RundownScript(*akis, false)
                         + QStringLiteral("</script>"));
    // The outer script element is needed because the generated text has several top-level
    // elements, while an XML document allows one root.
    ASSERT_TRUE(xml.readNextStartElement()); // script
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"h1");
    EXPECT_EQ(xml.attributes().value(QLatin1String("name")), u"12\"B");
    // Exactly id and name: a page split at its quote would leave a different set of attributes or
    // a parse error.
    EXPECT_EQ(xml.attributes().size(), 2);
    // readElementText reports an error when it meets a child element, so the script above is made
    // without the pagenum element.
    EXPECT_EQ(xml.readElementText(), u"A");
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

} // namespace
