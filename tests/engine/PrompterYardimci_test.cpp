/*
 * Checks that colouring one combo box entry leaves another uncoloured, and that the reported local
 * address parses as IPv4.
 */
#include <engine/PrompterYardimci.h>

#include <QComboBox>
#include <QHostAddress>

#include <gtest/gtest.h>

TEST(PrompterYardimci, ComboItemColorSetsOneEntrysTextColour)
{
    QComboBox combo;
    combo.addItems({"1920x1080  (16:9)", "1600x900  (16:9)", "1280x720  (16:9)"});
    ComboItemColor(&combo, 1, 0xFFFF0000);
    EXPECT_EQ(combo.itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(combo.itemData(0, Qt::ForegroundRole).isValid());
}

TEST(PrompterYardimci, LocalIPAddressIsAnIPv4Address)
{
    const QString address = LocalIPAddress();
    // A machine without a network address is a valid setting, so the test is skipped and does not
    // fail.
    if (address.isEmpty())
        GTEST_SKIP() << "this machine has no IPv4 address";
    QHostAddress parsed;
    ASSERT_TRUE(parsed.setAddress(address));
    EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol);
}
