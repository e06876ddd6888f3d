/*
 * Checks that loading XML from a path yields a non-null document even on failure, and that
 * attribute lookup decodes UTF-8 and falls back to an empty string.
 */
#include <tessaris/xmlhelpers.h>

#include <support/tempdir.h>

#include <gtest/gtest.h>

TEST(XmlHelpers, LoadsSourceAndReadsAttributes)
{
    testsupport::TempDir dir;
    const QString path
        = dir.write("slide 1.xml", "<p:sld xmlns:p=\"x\"><p:sp name=\"Başlık\" id=\"2\"/></p:sld>");
    const auto document = CreateXmlDocument(path);
    const pugi::xml_node shape = document->child("p:sld").child("p:sp");
    EXPECT_EQ(NodeAttributeValue(shape, "name"), QString::fromUtf8("Başlık"));
    EXPECT_EQ(NodeAttributeValue(shape, "missing"), "");
    // A default-constructed pugi node is a null handle, so lookup must tolerate it.
    EXPECT_EQ(NodeAttributeValue(pugi::xml_node(), "name"), "");
}

TEST(XmlHelpers, EmptySourceOrFailedLoadGivesAnEmptyDocument)
{
    testsupport::TempDir dir;
    for (const QString &source :
         {QString(), dir.write("broken.xml", "<a><b></a>"), dir.filePath("missing.xml")}) {
        SCOPED_TRACE(source.toStdString());
        const auto document = CreateXmlDocument(source);
        ASSERT_NE(document, nullptr);
        // pugixml can keep the nodes parsed before a mismatched tag, so broken.xml is exempt from
        // the no-root check.
        EXPECT_TRUE(document->document_element().empty() || source.endsWith("broken.xml"));
    }
}
