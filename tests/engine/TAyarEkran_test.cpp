/*
 * Drives the settings window through its real widgets, on a real engine with a still clock. The
 * engine opens the window when its request signal is emitted; the tests then set values, click the
 * buttons and look at the engine, the settings object or the stored file. Moving a pointer control
 * changes the engine at once as a preview, while the settings object changes only on Apply or OK,
 * and Cancel puts the preview back. Fake video devices, a loopback client and language files in a
 * temporary folder supply the surroundings.
 */
#include "enginetestbed.h"
#include "fakevideodriver.h"

#include <common/TProYardimci_Dil.h>
#include <engine/DecklinkYardimci.h>
#include <engine/TAyarEkran.h>
#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/TQNEngine.h>
#include <engine/commandserver.h>
#include <engine/commandtarget.h>
#include <engine/motionclock.h>
#include <engine/scenepainter.h>
#include <support/ocr.h>
#include <support/tempdir.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

using enginetest::StillClock;

// Holds settings, clock and engine for one test. A test that needs other start conditions changes
// the settings and calls Create again.
class SettingsWindowTest : public ::testing::Test
{
protected:
    SettingsWindowTest()
    {
        ayar.YayinCozunurluk = QStringLiteral("1920x1080  (16:9)");
        ayar.PromptBosEkran = QStringLiteral("Black");
        ayar.IsaretciGoster = true;
        // The value the pointer tests expect again after Cancel.
        ayar.IsaretciOkKonum = 15;
        enginetest::UseTestSettings(ayar, dir);
        Create(nullptr);
    }

    // Replaces the engine, optionally with a video driver. The old one is destroyed first, as
    // otherwise both would exist together while the new one is being built. The random channel
    // name keeps engines of different tests from meeting on one channel.
    void Create(std::unique_ptr<engine::VideoOutputDriver> driver)
    {
        engine.reset();
        engine = std::make_unique<TQNEngine>(
            ayar, TQNEngine::Kanallar {QUuid::createUuid().toString(QUuid::WithoutBraces)}, &clock,
            nullptr, std::move(driver));
    }
    ~SettingsWindowTest() override
    {
        // The engine has to go while the global settings are still set, so it is not left to the
        // automatic destruction of the members.
        engine.reset();
        TAyar::SetGlobal(nullptr);
    }

    TAyarEkran &Open()
    {
        // The window is modal but does not block: the signal returns with the window open, and the
        // test goes on working with it.
        Q_EMIT engine->AyarPenceresiIstendi();
        TAyarEkran *f = TAyarEkran::Acik();
        EXPECT_NE(f, nullptr);
        return *f;
    }

    // Clicks Button and answers the message box it shows; returns that box's text (empty when
    // none was shown).
    static QString ClickAnsweringMessage(QPushButton *Button)
    {
        QString text;
        QTimer answer; // stops with this scope when no box was shown
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&text] {
            // The box is created inside the clicked button's handler, so it can only be found
            // among the application's top-level windows.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    text = box->text();
                    box->accept();
                }
            }
        });
        // Must be started before the click. A message box runs its own event loop inside click(),
        // and the timer fires there and closes it; otherwise click() would not return.
        answer.start(0);
        Button->click();
        return text;
    }

    // The engine uses the settings and the clock, so they are declared before it and outlive it.
    testsupport::TempDir dir;
    TAyarEngine ayar;
    StillClock clock;
    std::unique_ptr<TQNEngine> engine;
};

TEST_F(SettingsWindowTest, ASecondRequestRaisesTheOpenWindow)
{
    EXPECT_FALSE(engine->KomutHedef().settingsWindowOpen());
    TAyarEkran &f = Open();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isModal());
    EXPECT_TRUE(engine->KomutHedef().settingsWindowOpen());
    Q_EMIT engine->AyarPenceresiIstendi();
    // The second request leads to the same window object, not to a replacement.
    EXPECT_EQ(TAyarEkran::Acik(), &f);
    EXPECT_EQ(engine->findChildren<TAyarEkran *>().size(), 1);
    f.KomutVazgec->click();
    // The window no longer counts as open as soon as the click returns, without waiting for
    // events.
    EXPECT_EQ(TAyarEkran::Acik(), nullptr);
    EXPECT_FALSE(engine->KomutHedef().settingsWindowOpen());
}

TEST_F(SettingsWindowTest, AddressesAreValidatedAndLimited)
{
    TAyarEkran &f = Open();
    f.NetAktif->setChecked(true);
    f.NetAdresKisitla->setChecked(true);
    // Blanks around the address are removed before it is checked, and the field is emptied once it
    // was accepted.
    f.NetAdresGir->setText(QStringLiteral(" 10.0.0.5 "));
    EXPECT_EQ(ClickAnsweringMessage(f.NetAdresEkle), "");
    EXPECT_EQ(f.NetAdresListe->count(), 1);
    EXPECT_EQ(f.NetAdresListe->item(0)->text(), "10.0.0.5");
    EXPECT_TRUE(f.NetAdresGir->text().isEmpty());

    // 256 is one more than a part of an IPv4 address can hold; the list must stay as it was.
    f.NetAdresGir->setText(QStringLiteral("10.0.0.256"));
    EXPECT_EQ(ClickAnsweringMessage(f.NetAdresEkle), "Invalid IP address!");
    EXPECT_EQ(f.NetAdresListe->count(), 1);

    // Adds 49 addresses to the one already there, which reaches the limit of 50 exactly.
    for (int i = 1; i < 50; ++i) {
        f.NetAdresGir->setText(QStringLiteral("10.0.1.%1").arg(i));
        f.NetAdresEkle->click();
    }
    ASSERT_EQ(f.NetAdresListe->count(), 50);
    f.NetAdresGir->setText(QStringLiteral("10.0.2.1"));
    EXPECT_EQ(ClickAnsweringMessage(f.NetAdresEkle), "Only 50 items can be added!");
    EXPECT_EQ(f.NetAdresListe->count(), 50);

    f.NetPort->setValue(7001);
    f.OutputEkranMirror->setChecked(true);
    // Apply stores the values and leaves the window open, so Cancel still has to close it at the
    // end.
    f.KomutUygula->click();
    // The page pictures follow the display's mirror.
    EXPECT_TRUE(engine->KayanBelgeYonetim()->Aynali());
    EXPECT_EQ(ayar.NetAdresListe.size(), 50);
    EXPECT_EQ(ayar.NetAdresListe.first(), "10.0.0.5");
    EXPECT_TRUE(ayar.NetAdresKisitla);
    EXPECT_EQ(ayar.NetPort, 7001);
    f.KomutVazgec->click();
}

TEST_F(SettingsWindowTest, CancelRestoresThePointerPreview)
{
    // Places the pointer from the settings first, so the position read next is the one Cancel must
    // bring back.
    engine->IsaretciAyarla();
    const double top = engine->Isaretci().arrow.top();
    TAyarEkran &f = Open();
    f.PointerOkKonum->setValue(80);
    f.Sayfalar->setCurrentIndex(1);
    EXPECT_FALSE(f.grab().isNull()); // the preview paints
    // The other pointer type is painted too, then the first is chosen again because the position
    // check below is about the arrow.
    f.PointerTipCmb->setCurrentIndex(1);
    EXPECT_FALSE(f.grab().isNull());
    f.PointerTipCmb->setCurrentIndex(0);
    // Position 80 means 80% of the height left over once the arrow's own height is taken from
    // 1080, so the arrow stays inside the picture even at 100.
    EXPECT_DOUBLE_EQ(engine->Isaretci().arrow.top(), 0.8 * (1080 - engine::kArrowHeight));
    f.KomutVazgec->click();
    EXPECT_DOUBLE_EQ(engine->Isaretci().arrow.top(), top);
    // Moving the control never touched the stored setting; only the engine's picture of it had
    // changed.
    EXPECT_EQ(ayar.IsaretciOkKonum, 15);

    // Applied, the new place stays.
    TAyarEkran &g = Open();
    g.PointerOkKonum->setValue(80);
    g.KomutUygula->click();
    g.KomutVazgec->click();
    EXPECT_EQ(ayar.IsaretciOkKonum, 80);
    EXPECT_DOUBLE_EQ(engine->Isaretci().arrow.top(), 0.8 * (1080 - engine::kArrowHeight));
}

TEST_F(SettingsWindowTest, DevicesAndModesComeFromTheDriver)
{
    auto driver = std::make_unique<enginetest::FakeDriver>();
    // Two cards with the same two modes, so changing the card can keep the mode.
    for (const char *model : {"Card A", "Card B"}) {
        auto d = std::make_unique<enginetest::FakeDevice>();
        d->model = QString::fromLatin1(model);
        engine::VideoDisplayMode m720;
        m720.name = QStringLiteral("720p60");
        m720.width = 1280;
        m720.height = 720;
        m720.frameDuration = 1000;
        m720.timeScale = 60000;
        m720.fieldDominance = engine::kFieldProgressive;
        // Copies the first mode and changes what differs. With the duration still 1000, a time
        // scale of 25000 gives the 25fps shown in the information text.
        engine::VideoDisplayMode m1080 = m720;
        m1080.name = QStringLiteral("1080p25");
        m1080.width = 1920;
        m1080.height = 1080;
        m1080.timeScale = 25000;
        d->port->modes = {m720, m1080};
        driver->devices.push_back(std::move(d));
    }
    // Set before Create, because the engine is to start with this card and mode.
    ayar.CikisKart = QStringLiteral("Card B");
    ayar.CikisMod = QStringLiteral("1080p25");
    ayar.YayinCikistaEkranGizle = true;
    Create(std::move(driver));

    TAyarEkran &f = Open();
    // The empty entry for no device comes first, then the two cards.
    ASSERT_EQ(f.OutputDecklink->count(), 3);
    EXPECT_EQ(f.OutputDecklink->itemText(0), "");
    EXPECT_EQ(f.OutputDecklink->currentText(), "Card B");
    EXPECT_EQ(f.OutputDecklinkMod->currentText(), "1080p25");
    EXPECT_EQ(f.OutputDecklinkModBilgi->text(), "1920x1080 25fps");
    EXPECT_TRUE(f.OutputEkranGizle->isEnabled());
    EXPECT_TRUE(f.OutputEkranGizle->isChecked());

    // Another device keeps the chosen mode when it has it.
    f.OutputDecklink->setCurrentIndex(1);
    EXPECT_EQ(f.OutputDecklinkMod->currentText(), "1080p25");

    // No device: no mode, and the hide box cleared and disabled; Apply stops the output.
    f.OutputDecklink->setCurrentIndex(0);
    EXPECT_EQ(f.OutputDecklinkMod->count(), 1);
    EXPECT_FALSE(f.OutputEkranGizle->isEnabled());
    EXPECT_FALSE(f.OutputEkranGizle->isChecked());
    f.KomutUygula->click();
    EXPECT_EQ(engine->DecklinkManager().ActiveDevice(), nullptr);
    EXPECT_EQ(ayar.CikisKart, "");
    EXPECT_EQ(ayar.CikisMod, "");
    // Output and hiding were configured at the start; once the output is given up, the frame has
    // to be visible again.
    EXPECT_TRUE(engine->CerceveGorunur());

    // The shown tab is remembered for the next opening (its samples paint on the way).
    f.Sayfalar->setCurrentIndex(3);
    EXPECT_FALSE(f.grab().isNull());
    f.KomutVazgec->click();
    // A new window object, so the tab number must have been kept outside the closed one.
    EXPECT_EQ(Open().Sayfalar->currentIndex(), 3);
    TAyarEkran::Acik()->KomutVazgec->click();
}

TEST_F(SettingsWindowTest, TheConnectedClientsAreListed)
{
    ASSERT_NE(engine->Sunucu(), nullptr);
    TAyarEkran &f = Open();
    EXPECT_EQ(f.NetAktifListe->count(), 0);
    // The spy is attached before connecting, so the change cannot be missed. Its wait() runs the
    // event loop in which the server accepts the client.
    QSignalSpy changed(engine->Sunucu(), &engine::CommandServer::clientsChanged);
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), engine->Sunucu()->serverPort());
    ASSERT_TRUE(changed.wait());
    ASSERT_EQ(f.NetAktifListe->count(), 1);
    EXPECT_EQ(f.NetAktifListe->item(0)->text(), "127.0.0.1");
    client.disconnectFromHost();
    // Waits for a second change, as the server learns of the disconnect only through events.
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(f.NetAktifListe->count(), 0);
    f.KomutVazgec->click();
}

TEST_F(SettingsWindowTest, ResetToDefaultSetsTheShownPointerType)
{
    TAyarEkran &f = Open();
    // Selects the bar, so the reset below may touch the bar's three values only; the arrow
    // position of 90 has to survive it.
    f.PointerTipCmb->setCurrentIndex(1);
    f.PointerBarKonum->setValue(20);
    f.PointerBarBoyut->setValue(20);
    f.PointerBarAlfa->setValue(20);
    f.PointerOkKonum->setValue(90);
    f.PointerSifirla->click();
    EXPECT_EQ(f.PointerBarKonum->value(), 50);
    EXPECT_EQ(f.PointerBarBoyut->value(), 80);
    EXPECT_EQ(f.PointerBarAlfa->value(), 50);
    EXPECT_EQ(f.PointerBarAlfa->toolTip(), "%50");
    EXPECT_EQ(f.PointerOkKonum->value(), 90);
    // The reset reaches the engine's preview as well: a bar size of 80 leaves a gap of 0.2.
    EXPECT_DOUBLE_EQ(engine->Isaretci().barGap, 1 - 0.8);
    f.PointerTipCmb->setCurrentIndex(0);
    // With the arrow shown, the same button now resets the arrow position.
    f.PointerSifirla->click();
    EXPECT_EQ(f.PointerOkKonum->value(), 15);
    f.KomutVazgec->click();
}

TEST_F(SettingsWindowTest, TheHiddenStreamTabKeepsItsValuesAndPresets)
{
    ayar.NdiAktif = false;
    ayar.NdiYayinAdi = QStringLiteral("Studio 4");
    ayar.NdiCozunurluk = QStringLiteral("1440x900  (16:10)");
    ayar.NdiFps = QStringLiteral("59.94");
    ayar.NdiMirror = true;
    TAyarEkran &f = Open();
    // The tab is found through a widget on it, not by number. Hidden or not, its controls are
    // filled from the settings and stored on Apply.
    EXPECT_FALSE(f.Sayfalar->isTabVisible(f.Sayfalar->indexOf(f.NdiAktif->parentWidget())));
    // These values belong to no preset, so the list shows the entry for own values.
    EXPECT_EQ(f.NdiPreset->currentText(), "Custom...");
    EXPECT_EQ(f.NdiCozunurluk->currentText(), "1440x900  (16:10)");
    EXPECT_EQ(f.NdiFps->currentText(), "59.94");
    EXPECT_FALSE(f.NdiPanel->isEnabled());
    f.NdiAktif->setChecked(true);
    EXPECT_TRUE(f.NdiPanel->isEnabled());

    // A preset sets the values and stays chosen; the user's own change makes it "Custom...".
    f.NdiPreset->setCurrentIndex(3);
    // Setting the index from code does not send activated(), which Qt reserves for a choice by the
    // user, so the test sends it.
    Q_EMIT f.NdiPreset->activated(3);
    EXPECT_EQ(f.NdiPreset->currentText(), "Preview - High  (6 Mbps)");
    EXPECT_EQ(f.NdiCozunurluk->currentText(), "1280x720  (16:9)");
    EXPECT_EQ(f.NdiFps->currentText(), "30");
    EXPECT_TRUE(f.NdiInterlace->isChecked());
    // A real click counts as the user's change: the preset goes back to entry 0 while the other
    // values it had set remain.
    f.NdiInterlace->click();
    EXPECT_EQ(f.NdiPreset->currentIndex(), 0);
    EXPECT_EQ(f.NdiFps->currentText(), "30");

    // Ten characters more than the 50 that are stored.
    f.NdiYayinAdi->setText(QString(60, u'n'));
    f.KomutUygula->click();
    EXPECT_TRUE(ayar.NdiAktif);
    EXPECT_EQ(ayar.NdiYayinAdi, QString(50, u'n'));
    EXPECT_EQ(ayar.NdiCozunurluk, "1280x720  (16:9)");
    EXPECT_EQ(ayar.NdiFps, "30");
    EXPECT_FALSE(ayar.NdiInterlace);
    // The preset did not touch the mirror setting, so it keeps its starting value.
    EXPECT_TRUE(ayar.NdiMirror);
    EXPECT_EQ(ayar.NdiPreset, 0);
    f.KomutVazgec->click();
}

TEST_F(SettingsWindowTest, TextsComeFromTheLoadedLanguage)
{
    // Leaves out several texts on purpose, such as Cancel and the mirror caption, to show that a
    // missing key falls back to the English text.
    dir.write(QStringLiteral("Lang/XX.lang"),
              "[General]\nOK=Tamam\nNone=Yok\nGeneral=Genel\nResetToDefault=Sifirla\n"
              "[Engine.Settings]\nSettings=Ayarlar\nFlipDevice=Cikisi Cevir\n"
              "PointerArrowOnLeft=Solda\n");
    // Loaded before the window is opened, so the window is built with these texts.
    ASSERT_TRUE(TProYardimci::DilYukle(QStringLiteral("XX")));
    TAyarEkran &f = Open();
    EXPECT_EQ(f.windowTitle(), "Ayarlar");
    EXPECT_EQ(f.KomutTamam->text(), "Tamam");
    EXPECT_EQ(f.KomutVazgec->text(), "Cancel");
    EXPECT_EQ(f.Sayfalar->tabText(0), "Genel");
    EXPECT_EQ(f.Sayfalar->tabText(1), " Reading ");
    EXPECT_EQ(f.PointerSifirla->text(), "Sifirla");
    EXPECT_EQ(f.PointerOkYerSol->toolTip(), "Solda");
    EXPECT_EQ(f.OutputCihazFlip->text(), "Cikisi Cevir");
    EXPECT_EQ(f.OutputCihazMirror->text(), "Mirror Output");
    // The mode list reads "(None)" in the language until a device is chosen; the device list,
    // rebuilt when the window opens, starts with an empty entry.
    EXPECT_EQ(f.OutputDecklinkMod->itemText(0), "(Yok)");
    EXPECT_EQ(f.OutputDecklink->itemText(0), "");
    // The second display size is drawn in red.
    EXPECT_EQ(f.PromptCozunurluk->itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(f.PromptCozunurluk->itemData(0, Qt::ForegroundRole).isValid());
    f.KomutVazgec->click();
}

// Every tab of the window with the shipped Turkish file, read back with tesseract's Turkish data:
// no English caption of the window is left.
TEST_F(SettingsWindowTest, TurkishTabsShowNoEnglishCaption)
{
    QFile turkish(QStringLiteral(SOURCE_ROOT "/lang/TR.lang"));
    ASSERT_TRUE(turkish.open(QIODevice::ReadOnly));
    // The shipped file is copied into the test's folder, where the language loader looks for it.
    dir.write(QStringLiteral("Lang/TR.lang"), turkish.readAll());
    ASSERT_TRUE(TProYardimci::DilYukle(QStringLiteral("TR")));
    TAyarEkran &f = Open();
    // The Unicode option makes Turkish letters count as parts of a word. Without it, an English
    // word followed by such a letter inside a longer Turkish word would be taken for a match.
    static const QRegularExpression english(
        QStringLiteral(
            "\\b(Settings|Cancel|Apply|General|Reading|Controllers|Output|Network|High|Performance|"
            "Blank|Screen|Black|White|Auto|Hide|Mouse|Logging|Type|Arrow|Highlight|Position|Reset|"
            "Default|Speed|Factor|Boost|Revert|Keys|Wheel|Scroller|Slider|Main|Display|Resolution|"
            "Flip|Mirror|Device|Mode|Monitor|Engine|Port|Allow|Remote|Control|Network|Connections|"
            "Addresses|Only|Active|Clients|Enter|Address)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    for (int tab = 0; tab < f.Sayfalar->count(); ++tab) {
        if (!f.Sayfalar->isTabVisible(tab))
            continue;
        f.Sayfalar->setCurrentIndex(tab);
        // Lets the newly shown tab finish its layout before it is grabbed.
        QApplication::processEvents();
        // The environment variable can name a folder in which the pictures are kept; by default
        // they go with the temporary folder.
        const QString picture = QDir(qEnvironmentVariable("QUILLON_SHOTS", dir.path()))
                                    .filePath(QStringLiteral("engine-settings-%1.png").arg(tab));
        const QString text = testsupport::readText(f.grab().toImage(), picture,
                                                   {QStringLiteral("-l"), QStringLiteral("tur")});
        // If nothing was read, the search below would find no English word and pass without having
        // tested anything.
        ASSERT_FALSE(text.trimmed().isEmpty()) << tab;
        const auto found = english.match(text);
        EXPECT_FALSE(found.hasMatch())
            << "tab " << tab << ": " << found.captured(1).toStdString() << "\n"
            << text.toStdString();
    }
    f.KomutVazgec->click();
}

TEST_F(SettingsWindowTest, OkStoresThePortForTheNextStart)
{
    ASSERT_NE(engine->Sunucu(), nullptr);
    const quint16 listening = engine->Sunucu()->serverPort();
    TAyarEkran &f = Open();
    // Picks a port that differs from the one in use, so an unchanged value cannot pass for a
    // stored one.
    const int port = listening == 7002 ? 7003 : 7002;
    f.NetPort->setValue(port);
    f.KomutTamam->click();
    EXPECT_EQ(TAyarEkran::Acik(), nullptr);
    // A separate settings object reads the file back, which shows that OK wrote to disk and not
    // just to memory.
    TAyarEngine stored;
    stored.AyarDosyaEngine = ayar.AyarDosyaEngine;
    ASSERT_TRUE(stored.AyarlariGetir());
    EXPECT_EQ(stored.NetPort, port);
    // The running server keeps its port; the new one applies from the next start.
    EXPECT_EQ(engine->Sunucu()->serverPort(), listening);
}

} // namespace
