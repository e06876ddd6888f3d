// The rundown picker against the fake newsroom FTP server: the tree grows as items are opened,
// and only a lowest-level folder is added.

#include "fakeinews.h"

#include <newsroom/TInewsFtpYonetim.h>
#include <studio/rundowns/TAyarAkisSec.h>

#include <support/tempdir.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testsupport::FakeInews;

namespace {

// Drives the rundown picker window against a fake newsroom FTP server. The fixture publishes a
// small folder tree, starts the server and fills in a connection; a test then builds the picker
// from that connection and a root folder, shows it, and works on its tree and Add button directly.
// Paths that the picker hands to its callback collect in a list, which is what the tests compare.
// Error boxes are modal and hold the calling code, so a test has to arm the box closer before the
// step that opens one.
QStringList Children(const QTreeWidgetItem *Item)
{
    QStringList adlar;
    for (int i = 0; i < Item->childCount(); ++i)
        adlar << Item->child(i)->text(0);
    return adlar;
}

// Looks at direct children only and gives null when no child has that exact text, leading dot
// included.
QTreeWidgetItem *Child(QTreeWidgetItem *Item, const QString &Ad)
{
    for (int i = 0; i < Item->childCount(); ++i) {
        if (Item->child(i)->text(0) == Ad)
            return Item->child(i);
    }
    return nullptr;
}

// Closes the next message box once it is up and keeps its text.
void CloseNextBox(QString *Text)
{
    // The timer fires inside the box's own event loop while the call that opened the box is still
    // waiting. Text is written from there, so the string must outlive the wait.
    QTimer::singleShot(50, [Text] {
        if (auto *kutu = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *Text = kutu->text();
            kutu->close();
        } else {
            // Nothing modal is up yet, or it is not a message box: try again in another 50 ms.
            CloseNextBox(Text);
        }
    });
}

class Picker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Child names carry their leading dot, so a full path is the plain joining of the names
        // from the root down.
        server.setFolder("SHOW", {".0900", ".1800"});
        server.setFolder("SHOW.0900", {".RUNDOWN", ".NOTES"});
        server.setQueue("SHOW.0900.RUNDOWN",
                        {{testsupport::inewsLine("040CE84D:1:1", "A"), "040CE84D",
                          testsupport::nsmlStory("A", "1", "a")}});
        server.setQueue("SHOW.0900.NOTES",
                        {{testsupport::inewsLine("040CE84E:1:1", "B"), "040CE84E",
                          testsupport::nsmlStory("B", "2", "b")}});
        // A rundown directly under the root, so lowest-level items exist at two different depths.
        server.setQueue("SHOW.1800",
                        {{testsupport::inewsLine("040CE84F:1:1", "C"), "040CE84F",
                          testsupport::nsmlStory("C", "3", "c")}});
        // An empty string means the server started. The port is read only afterwards, and a
        // failure here keeps the test body from running.
        ASSERT_EQ(server.start(), "");
        connection.Adres = "127.0.0.1";
        connection.Port = server.port();
        connection.Kullanici = "user";
        connection.Parola = "secret";
        connection.FtpPassive = true;
    }

    testsupport::TempDir dir;
    // Declared after dir because it is built from dir's path; members are built in this order and
    // destroyed in reverse.
    FakeInews server {dir.path()};
    TAyarStudio::TINewsAdres connection;
    QStringList added;
};

TEST_F(Picker, TreeGrowsAndOnlyLeavesAreAdded)
{
    TAyarAkisSec picker(connection, "SHOW", [this](const QString &Yol) { added << Yol; });
    picker.show();
    QTreeWidgetItem *kok = picker.AgacKokOge;
    EXPECT_EQ(kok->text(0), "SHOW");
    // Showing the picker is enough to list the root's children; no double-click is needed for the
    // first level.
    EXPECT_EQ(Children(kok), QStringList({".0900", ".1800"}));
    EXPECT_TRUE(kok->isExpanded());

    QTreeWidgetItem *saat9 = Child(kok, ".0900");
    picker.AgacKokOgeDblClick(saat9);
    EXPECT_EQ(Children(saat9), QStringList({".RUNDOWN", ".NOTES"}));
    // The path is joined from the item texts: SHOW + .0900 + .RUNDOWN.
    EXPECT_EQ(TAyarAkisSec::ItemPath(Child(saat9, ".RUNDOWN")), "SHOW.0900.RUNDOWN");

    // A second double-click collapses without listing again, a third expands.
    server.clearCommands();
    picker.AgacKokOgeDblClick(saat9);
    EXPECT_FALSE(saat9->isExpanded());
    picker.AgacKokOgeDblClick(saat9);
    EXPECT_TRUE(saat9->isExpanded());
    // Counted since clearCommands, so it covers both double-clicks. The child count after it shows
    // that nothing was appended a second time.
    EXPECT_EQ(server.count("LIST"), 0);
    EXPECT_EQ(saat9->childCount(), 2);

    // A folder with sub-folders is refused.
    QString mesaj;
    picker.Agac->setCurrentItem(saat9);
    // Has to come before the click, which does not return until the box is closed.
    CloseNextBox(&mesaj);
    picker.EkleBtn->click();
    EXPECT_EQ(mesaj, "Please select from the lowest rundown level!");
    EXPECT_TRUE(added.isEmpty());

    // A rundown (no sub-folders) is added, and the picker stays open for more.
    picker.Agac->setCurrentItem(Child(saat9, ".RUNDOWN"));
    picker.EkleBtn->click();
    // .1800 was never double-clicked, so a rundown can be added without first being opened in the
    // tree.
    picker.Agac->setCurrentItem(Child(kok, ".1800"));
    picker.EkleBtn->click();
    EXPECT_EQ(added, QStringList({"SHOW.0900.RUNDOWN", "SHOW.1800"}));
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(Picker, RootIsTheFolderAsTypedAndAMissingOneStaysUnlisted)
{
    QString mesaj;
    CloseNextBox(&mesaj);
    TAyarAkisSec picker(connection, "NOWHERE", [this](const QString &Yol) { added << Yol; });
    picker.show();
    EXPECT_FALSE(mesaj.isEmpty());
    // The root item exists even though its listing failed, so it can still be selected below.
    EXPECT_EQ(picker.AgacKokOge->childCount(), 0);
    // Add on a folder that cannot be entered adds nothing.
    picker.Agac->setCurrentItem(picker.AgacKokOge);
    CloseNextBox(&mesaj);
    picker.EkleBtn->click();
    // Runs pending events first, so that an addition arriving late would be seen too.
    QApplication::processEvents();
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(Picker, NoServerShowsTheErrorAndAddsNothing)
{
    // Replaces the running server's port before the picker is built, so the picker does not reach
    // the fake server.
    connection.Port = 1;
    QString mesaj;
    CloseNextBox(&mesaj);
    TAyarAkisSec picker(connection, "SHOW", [this](const QString &Yol) { added << Yol; });
    picker.show();
    EXPECT_FALSE(mesaj.isEmpty());
    EXPECT_EQ(picker.AgacKokOge->childCount(), 0);
    picker.Agac->setCurrentItem(picker.AgacKokOge);
    // No closer is armed for this click: a modal box here would keep the test waiting.
    picker.EkleBtn->click();
    EXPECT_TRUE(added.isEmpty());
}

TEST(PickerTls, WalksTheTreeOverExplicitTls)
{
    testsupport::TempDir pkiDir;
    testsupport::TestPki pki(pkiDir.path());
    ASSERT_EQ(pki.make(), "");
    testsupport::TempDir dir;
    // The server certificate comes from the test's own CA. The fixture's server is built without
    // one, hence a separate setup here.
    FakeInews server(dir.path(), pki.serverFile());
    server.setFolder("NEWS", {".LATE"});
    server.setQueue("NEWS.LATE",
                    {{testsupport::inewsLine("040CE84D:1:1", "A"), "040CE84D",
                      testsupport::nsmlStory("A", "1", "a")}});
    ASSERT_EQ(server.start(), "");
    TAyarStudio::TINewsAdres connection;
    connection.Adres = "127.0.0.1";
    connection.Port = server.port();
    connection.Kullanici = "user";
    connection.Parola = "secret";
    connection.FtpPassive = true;
    connection.FtpSecure = true;
    QStringList added;
    TAyarAkisSec picker(connection, "NEWS", [&added](const QString &Yol) { added << Yol; });
    // The newsroom's private CA, as the system's store would hold it.
    newsroom::FtpOptions options = picker.inews->FTP().options();
    // Changes a copy of the options, so configure must hand it back, and before show, which lists
    // the root over the connection.
    options.caFile = pki.caFile();
    picker.inews->FTP().configure(options);
    picker.show();
    // Fatal on a mismatch, because child(0) below is null when the list is empty.
    ASSERT_EQ(Children(picker.AgacKokOge), QStringList({".LATE"}));
    picker.Agac->setCurrentItem(picker.AgacKokOge->child(0));
    picker.EkleBtn->click();
    EXPECT_EQ(added, QStringList({"NEWS.LATE"}));
    // With explicit TLS the client connects in plain FTP and asks for the upgrade with AUTH TLS,
    // so the command's presence shows that the upgrade was requested.
    EXPECT_TRUE(server.commands().join('\n').contains("AUTH TLS"));
}

} // namespace
