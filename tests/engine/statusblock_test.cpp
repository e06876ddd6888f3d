/*
 * Compares the markup built from a StatusSnapshot with the text expected. A test fills the fields
 * it needs, leaves the others at their defaults and passes the snapshot to statusBlock(). The
 * cases cover the order of the elements, the rounding of numbers and the escaping of the story id.
 */
#include <engine/statusblock.h>

#include <gtest/gtest.h>

TEST(StatusBlock, WithoutDevicesIsTheDurumElementBetweenTheTags)
{
    engine::StatusSnapshot status;
    status.speed = -7;
    // Fractions are rounded, not cut: 33.4 gives 33, 40000.2 gives 40000 and 1234.7 gives 1235.
    status.positionPercent = 33.4;
    status.activeStory = "abc123def456";
    status.frameHeight = 1080;
    status.blockHeight = 40000.2;
    status.scrollOffset = 1234.7;
    EXPECT_EQ(engine::statusBlock(status),
              "<QUILLON>\r<DURUM PrompterHiz=\"-7\" PrompterKonumOran=\"33\" "
              "PrompterAktifHaber=\"abc123def456\" YayinCerceveYuk=\"1080\" "
              "YayinKayanYuk=\"40000\" YayinKayanKonum=\"1235\" /></QUILLON>");
}

TEST(StatusBlock, DeviceElementsFollowTheDurumElementDirectly)
{
    engine::StatusSnapshot status;
    // Goes in as it stands, with its own carriage return before the closing tag.
    status.deviceElements
        = "<KUMANDA Tip=\"1\" TurAd=\"RF\" Model=\"M\" Seri=\"S\" Durum=\"2\" />\r";
    EXPECT_EQ(engine::statusBlock(status),
              "<QUILLON>\r<DURUM PrompterHiz=\"0\" PrompterKonumOran=\"0\" PrompterAktifHaber=\"\" "
              "YayinCerceveYuk=\"0\" YayinKayanYuk=\"0\" YayinKayanKonum=\"0\" />"
              "<KUMANDA Tip=\"1\" TurAd=\"RF\" Model=\"M\" Seri=\"S\" Durum=\"2\" />\r</QUILLON>");
}

TEST(StatusBlock, NumbersRoundHalvesToTheEvenNeighbour)
{
    // 2.5 goes down to 2 but 3.5 up to 4; -0.5 must come out as 0, without a minus sign.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{2.5, "2"}, {3.5, "4"}, {-0.5, "0"}, {-1.5, "-2"}, {0.49, "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        engine::StatusSnapshot status;
        status.speed = c.value;
        // Both quotes are part of the pattern, so -0 or 25 could not pass for 0 or 2.
        EXPECT_TRUE(engine::statusBlock(status).contains(
            QStringLiteral("PrompterHiz=\"%1\"").arg(QLatin1StringView(c.text))));
    }
}

// A story id is the script's text: it must not be able to end the attribute, the element or the
// frame, whatever a studio puts into it.
TEST(StatusBlock, StoryIdCannotBreakTheFrame)
{
    engine::StatusSnapshot status;
    status.activeStory = "a\"b<c&d\r\ne</quillon>";
    const QString block = engine::statusBlock(status);
    EXPECT_TRUE(block.contains(
        "PrompterAktifHaber=\"a&quot;b&lt;c&amp;d&#13;&#10;e&lt;/quillon>\" YayinCerceveYuk"));
    // The frame's own end tag is in capitals and the search is case-sensitive, so a match could
    // come from the id alone.
    EXPECT_FALSE(block.contains("</quillon>"));
    // Six attributes with two quotes each; a raw quote from the id would make 13.
    EXPECT_EQ(block.count(u'"'), 12);
}
