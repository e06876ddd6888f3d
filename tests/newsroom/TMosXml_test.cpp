/*
 * Checks how TMosXml takes a MOS message apart and answers questions about it. ParseMosMessage
 * splits the text between "<mos>" and "</mos>" into its top-level elements, in Ogeler, and fills
 * the identifiers and the message type from them. The type names the main element, and the
 * MainElement queries then search inside that one. Parsing is lenient: broken markup within the
 * "<mos>" pair still counts as a message, while text without such a pair is rejected and leaves
 * the object as it was.
 */
#include <newsroom/TMosXml.h>

#include <gtest/gtest.h>

namespace {

// EXPECT does not stop the test, so after a failed parse the caller goes on with an object that is
// not filled.
TMosXml Parsed(const QString &text)
{
    TMosXml xml;
    EXPECT_TRUE(xml.ParseMosMessage(text));
    return xml;
}

} // namespace

TEST(TMosXml, ReadsTheIdentifiersAndTheType)
{
    const QString text = QStringLiteral(
        "<mos><mosID>M</mosID><ncsID>N</ncsID><messageID>7</messageID>"
        "<roStorySend><roID>R</roID><storyID>S1</storyID><storySlug>Opening</storySlug>"
        "<storyBody><p>Good evening</p></storyBody></roStorySend></mos>");
    const TMosXml xml = Parsed(text);
    EXPECT_EQ(xml.Xml, text);
    // mosID, ncsID, messageID and roStorySend; the elements nested in roStorySend are not counted.
    ASSERT_EQ(xml.Ogeler.size(), 4);
    EXPECT_EQ(xml.VeriMosID, QStringLiteral("M"));
    EXPECT_EQ(xml.VeriNcsID, QStringLiteral("N"));
    EXPECT_EQ(xml.VeriMsgID, QStringLiteral("7"));
    EXPECT_EQ(xml.VeriTur, QStringLiteral("roStorySend"));
    EXPECT_EQ(xml.VeriRoID, QStringLiteral("R"));
    EXPECT_EQ(xml.MainElementValue(QStringLiteral("storySlug")), QStringLiteral("Opening"));
    EXPECT_EQ(xml.MainElementValue(QStringLiteral("storyBody")),
              QStringLiteral("<p>Good evening</p>"));
}

TEST(TMosXml, ChoosesTheMessageType)
{
    // The first running-order element that the parser knows gives the type, even when others
    // follow; without one, the last element does. In the last case roStoryReplace is not among the
    // known ones, so "listMachInfo/" wins and the roID inside roStoryReplace is not reported.
    struct Case
    {
        const char *what;
        QString text;
        QString type;
        QString roId;
    };
    const Case cases[] = {
        {"a heartbeat takes the last element's tag",
         "<mos><mosID>M</mosID><ncsID>N</ncsID><heartbeat><time>1</time></heartbeat></mos>",
         "heartbeat", ""},
        {"a self-closing heartbeat is a heartbeat",
         "<mos><mosID>M</mosID><ncsID>N</ncsID><heartbeat/></mos>", "heartbeat", ""},
        {"an empty element keeps its slash", "<mos><mosID>M</mosID><roReqAll/></mos>", "roReqAll/",
         ""},
        {"the first running-order element decides",
         "<mos><roDelete><roID>B</roID></roDelete><roCreate><roID>A</roID></roCreate></mos>",
         "roDelete", "B"},
        {"a padded roID stays padded", "<mos><roCreate><roID>  R 1 </roID></roCreate></mos>",
         "roCreate", "  R 1 "},
        {"pretty-printed messages keep their parts",
         "<mos>\r\n  <ncsID>N</ncsID>\r\n  <mosID>M</mosID>\r\n  <roReq>\r\n    <roID>R</roID>\r\n"
         "  </roReq>\r\n</mos>",
         "roReq", "R"},
        {"no elements give no type", "<mos>  </mos>", "", ""},
        {"an unknown type is the last element",
         "<mos><mosID>M</mosID><roStoryReplace><roID>R"
         "</roID></roStoryReplace><listMachInfo/></mos>",
         "listMachInfo/", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TMosXml xml = Parsed(c.text);
        EXPECT_EQ(xml.VeriTur, c.type);
        EXPECT_EQ(xml.VeriRoID, c.roId);
    }
}

TEST(TMosXml, KeepsAttributeTextAsParameter)
{
    const TMosXml xml = Parsed(QStringLiteral(
        "<mos><mosID>M</mosID><roElementAction operation=\"MOVE\"><roID>R</roID>"
        "<element_target><storyID>S2</storyID></element_target><element_source><storyID>S1"
        "</storyID></element_source></roElementAction></mos>"));
    EXPECT_EQ(xml.VeriTur, QStringLiteral("roElementAction"));
    // Attributes are kept as the raw text after the tag name, quotes included, and are not split
    // into names and values.
    EXPECT_EQ(xml.MainElement().Parametre, QStringLiteral("operation=\"MOVE\""));
    // Blocks are found at every depth and in document order, so the target's story comes before
    // the source's.
    EXPECT_EQ(xml.MainElementBlocks(QStringLiteral("storyID")),
              QStringList({"<storyID>S2</storyID>", "<storyID>S1</storyID>"}));
}

TEST(TMosXml, RemovesAnEmptyElementWholeWhateverPrecedesIt)
{
    const TMosXml xml = Parsed(QStringLiteral(
        "<mos><mosID>M</mosID>\r\n            <a/>\r\n<heartbeat></heartbeat></mos>"));
    // The line break and blanks before "<a/>" must not shift what is cut out, or remains of it
    // would spoil the heartbeat after it.
    ASSERT_EQ(xml.Ogeler.size(), 3);
    EXPECT_EQ(xml.Ogeler[1].Etiket, QStringLiteral("a/"));
    EXPECT_EQ(xml.Ogeler[2].Etiket, QStringLiteral("heartbeat"));
}

TEST(TMosXml, StoryBodyWithAttributesKeepsItsText)
{
    const TMosXml xml = Parsed(QStringLiteral(
        "<mos><roStorySend><roID>R</roID><storyBody Read1stMEMasBody=\"true\">\r\n"
        "<p>Good evening</p>\r\n</storyBody><storyID>x</storyID></roStorySend></mos>"));
    // The opening tag is found in spite of its attribute, and the line breaks around the content
    // are trimmed.
    EXPECT_EQ(xml.MainElementValue(QStringLiteral("storyBody")),
              QStringLiteral("<p>Good evening</p>"));
    // "story" must not match the beginning of "storyBody" or "storyID".
    EXPECT_TRUE(xml.MainElementValue(QStringLiteral("story")).isEmpty());
}

TEST(TMosXml, QueriesMatchTagsExactly)
{
    const TMosXml xml = Parsed(QStringLiteral(
        "<mos><roCreate><roID>R</roID><roSlug>\r\n\t Six\u00A0</roSlug><storyX>no</storyX>"
        "<story><storyID>A</storyID></story><story/><story kind=\"x\"><storyID>B</storyID>"
        "</story></roCreate><roCreate><roID>2</roID></roCreate></mos>"));
    // The second argument is the index at which the search starts. The elements are numbered 0 and
    // 1, so a search from 2 finds nothing and gives -1.
    EXPECT_EQ(xml.ElementIndex(QStringLiteral("roCreate"), 1), 1);
    EXPECT_EQ(xml.ElementIndex(QStringLiteral("roCreate"), 2), -1);
    EXPECT_EQ(xml.ElementValue(QStringLiteral("roCreate"), 1), QStringLiteral("<roID>2</roID>"));
    // Blanks, tabs and line breaks are trimmed but the no-break space stays; QString::trimmed()
    // would remove that too.
    EXPECT_EQ(xml.MainElementValue(QStringLiteral("roSlug")), QStringLiteral("Six\u00A0"));
    EXPECT_EQ(xml.MainElementValue(QStringLiteral("storyX")), QStringLiteral("no"));
    EXPECT_EQ(xml.MainElementValue(QStringLiteral("roslug")), QString());
    // The empty "<story/>" yields no block, while an opening tag with attributes does and keeps
    // them.
    EXPECT_EQ(xml.MainElementBlocks(QStringLiteral("story")),
              QStringList({"<story><storyID>A</storyID></story>",
                           "<story kind=\"x\"><storyID>B</storyID></story>"}));
}

TEST(TMosXml, RejectsTextWithoutAMessage)
{
    // "</mos><mos>" has both tags but in the wrong order, and "<mos/>" is not an opening tag.
    const QString texts[] = {"", "<mos>", "</mos>", "</mos><mos>", "<mos/>"};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        TMosXml xml;
        // Set beforehand to show that a failed parse does not clear the fields.
        xml.VeriTur = QStringLiteral("kept");
        EXPECT_FALSE(xml.ParseMosMessage(text));
        EXPECT_EQ(xml.VeriTur, QStringLiteral("kept"));
    }
}

TEST(TMosXml, MalformedMessagesParseWithoutHarm)
{
    // Unclosed, crossed, empty and nested tags, and lone surrogates in content and in a tag name.
    // What the parser makes of them is left open: it has to accept the message and keep its text
    // unchanged.
    const QString texts[] = {
        "<mos><</mos>",
        "<mos>></mos>",
        "<mos><a></mos>",
        "<mos></x><a>1</a></mos>",
        "<mos><a</a>></mos>",
        "<mos>< ></mos>",
        "<mos><></></mos>",
        "<mos><a b><a></a></mos>",
        "<mos><roCreate><roID></roCreate></mos>",
        "<mos><roCreate></roID>x<roID></roCreate></mos>",
        "<mos><mos><a>1</a></mos></mos>",
        QStringLiteral("<mos><a>") + QChar(0xD800) + QStringLiteral("</a><") + QChar(0xDC00)
            + QStringLiteral("></mos>"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        TMosXml xml;
        EXPECT_TRUE(xml.ParseMosMessage(text));
        EXPECT_EQ(xml.Xml, text);
        // The results are ignored; the calls have to come to an end even where a closing tag is
        // missing or stands before its opening one.
        xml.MainElementValue(QStringLiteral("roID"));
        xml.MainElementBlocks(QStringLiteral("a"));
    }
}
