#include <studio/link/statusframe.h>

#include <gtest/gtest.h>

TEST(StatusFrame, ReadsTheDurumElement)
{
    const TEngineDurum durum = studio::readStatus(QStringLiteral(
        "<QUILLON>\r<DURUM PrompterHiz=\"-7\" PrompterKonumOran=\" 42 \" "
        "PrompterAktifHaber=\"a&amp;b\" YayinCerceveYuk=\"1080px\" YayinKayanYuk=\"x9\" "
        "YayinKayanKonum=\"123456\" /><KUMANDA Ad=\"PrompterHiz=&quot;9&quot;\" />\r</QUILLON>"));
    EXPECT_EQ(durum.PrompterHiz, -7);
    EXPECT_EQ(durum.PrompterKonumYuzde, 42);
    EXPECT_EQ(durum.PrompterAktifHaber, u"a&b");
    EXPECT_EQ(durum.YayinCerceveYuk, 1080); // only the leading number counts
    EXPECT_EQ(durum.YayinKayanYuk, 0); // no number at the start
    EXPECT_EQ(durum.YayinKayanKonum, 123456);
}

TEST(StatusFrame, WithoutDurumEverythingIsZero)
{
    const TEngineDurum durum
        = studio::readStatus(QStringLiteral("<QUILLON>\r<KUMANDA Ad=\"x\" />\r</QUILLON>"));
    EXPECT_EQ(durum.PrompterHiz, 0);
    EXPECT_EQ(durum.YayinKayanKonum, 0);
    EXPECT_TRUE(durum.PrompterAktifHaber.isEmpty());
}

TEST(StatusFrame, SpeedOnlyWhenItIsAnInteger)
{
    struct Case
    {
        const char *body;
        std::optional<int> speed;
    };
    const Case cases[] = {
        {"<DURUM Hiz=\"5\" />", 5},
        {"<DURUM Hiz=\" -15 \" />", -15},
        {"<DURUM Hiz=\"5x\" />", std::nullopt},
        {"<DURUM Hiz=\"\" />", std::nullopt},
        {"<DURUM PrompterHiz=\"5\" />", std::nullopt},
        {"no element", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(studio::readSpeed(QString::fromLatin1(c.body)), c.speed);
    }
}

TEST(StatusFrame, LeadingInteger)
{
    EXPECT_EQ(studio::leadingInteger(QStringLiteral("-12ab")), -12);
    EXPECT_EQ(studio::leadingInteger(QStringLiteral("+3")), 3);
    EXPECT_EQ(studio::leadingInteger(QStringLiteral("-")), 0);
    EXPECT_EQ(studio::leadingInteger(QStringLiteral("99999999999")),
              std::numeric_limits<int>::max());
}
