// The settings window on the offscreen platform: what it shows from the settings, what OK and
// Apply store and do, its lists' limits and the remembered tab.

#include <common/TAyarDurum.h>
#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <newsroom/TMosYonetim.h>
#include <studio/settings/TAyarEkran.h>

#include <support/filesizelimit.h>
#include <support/tempdir.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTextBlock>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Each override appends one fixed phrase to steps, so a test can compare the whole list and check
// both which steps ran and in what order. Arguments are dropped except the language code, which
// lets a test tell "language TR" from "language tr".
class Recorder : public studio::AyarUygulamaHedef
{
public:
    QStringList steps;
    void GunlukAyarla() override { steps << QStringLiteral("log"); }
    void OnizleSaatAyarla(bool, int) override { steps << QStringLiteral("preview"); }
    void RtlButonAyarla(bool) override { steps << QStringLiteral("rtl"); }
    void AkisListeInewsDoldur(const QStringList &) override { steps << QStringLiteral("rundowns"); }
    void DilUygula(const QString &Dil) override { steps << QStringLiteral("language ") + Dil; }
    void EngineListeDoldur() override { steps << QStringLiteral("engines"); }
    void EditorStilAyarla() override { steps << QStringLiteral("style"); }
    void OnizleFlipAyarla(bool) override { steps << QStringLiteral("flip"); }
    void AyarEkranDilUygula() override { steps << QStringLiteral("window texts"); }
    void GlobalTuslarAyarla(bool, const QList<int> &) override
    {
        steps << QStringLiteral("hotkeys");
    }
};

class SettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before Init and AyarlariGetir, so the settings files the tests read back lie under
        // data in this test's own directory.
        qputenv("QUILLON_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        TAyar::SetGlobal(&ayar);
        ASSERT_TRUE(ayar.Init().has_value());
        ayar.AyarlariGetir();
        ayar.DizinProgram = dir.path() + QStringLiteral("/prog/");
        // TR.lang gives itself a name, written as UTF-8 bytes; xx.lang has none, so the window has
        // to list it by its code. The literal is split before the last "e" because a hex escape
        // takes every hex digit that follows, and "e" is one.
        dir.write(QStringLiteral("prog/Lang/TR.lang"),
                  "[Language]\nName=T\xc3\xbcrk\xc3\xa7"
                  "e\n[General]\nOK=Tamam\n");
        dir.write(QStringLiteral("prog/Lang/xx.lang"), "[General]\nOK=ok\n");
        // MesajGoster returns a reference to the function that shows messages, so assigning to it
        // sends them to a list instead. The lambda holds the fixture's address and must be
        // replaced before the fixture goes.
        TAyarEkran::MesajGoster() = [this](QWidget *, const QString &m) { messages << m; };
    }
    void TearDown() override
    {
        // Drops the lambda that points at this fixture.
        TAyarEkran::MesajGoster() = [](QWidget *, const QString &) {};
        // Done while the global still points at ayar; after the next line Global() would no longer
        // lead to this object.
        TAyar::Global().AktifDilVeri.reset();
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("XDG_CACHE_HOME");
    }

    // Members are destroyed in reverse order, so the directory declared first outlives the
    // settings object that uses its paths.
    testsupport::TempDir dir;
    TAyarStudio ayar;
    Recorder hedef;
    QStringList messages;
};

} // namespace

TEST_F(SettingsWindow, TheEngineListTakesFiftyRowsAndNoMore)
{
    TAyarEkran w(ayar, hedef, nullptr);
    for (int n = 0; n < 50; ++n)
        w.EnListeEkleClick();
    EXPECT_EQ(w.EngineListe->rowCount(), 50);
    EXPECT_TRUE(messages.isEmpty());
    // Row 49 is the fiftieth. A new row already carries a port in column 2, which is why a row can
    // hold a port and nothing else.
    EXPECT_EQ(w.EngineListe->item(49, 2)->text(), QStringLiteral("6710"));
    // The 51st click leaves the count at 50 and gives exactly one message, since the list was
    // empty until here.
    w.EnListeEkleClick();
    EXPECT_EQ(w.EngineListe->rowCount(), 50);
    EXPECT_EQ(messages, QStringList {QStringLiteral("Max 50 items can be added!")});
}

TEST_F(SettingsWindow, ApplyStoresWhatTheWindowShowsAndRunsItsSteps)
{
    // Set before the window is built, because it takes its contents from the settings. The values
    // are chosen not to fit: 45 and 20 match no entry in their boxes, port 0 is raised to 1, and
    // hiding CC unticks and disables the CC colour box although its setting is true.
    ayar.Editor_BaslikOran = 45;
    ayar.Preview_Fps = 20;
    ayar.INews_CCGizle = true;
    ayar.INews_CCRenkli = true;
    ayar.AktifDil = QStringLiteral("TR");
    ayar.Engine_LocalPort = 0;
    TAyarEkran w(ayar, hedef, nullptr);
    w.show();
    EXPECT_EQ(w.EditorBaslikOran->currentIndex(), -1);
    EXPECT_EQ(w.OnizleFps->currentIndex(), -1);
    EXPECT_FALSE(w.INewsCCRenkli->isChecked());
    EXPECT_FALSE(w.INewsCCRenkli->isEnabled());
    EXPECT_EQ(w.EnginePort->value(), 1);
    EXPECT_EQ(w.GenelDil->currentIndex(), 1); // after the built-in English

    // An engine row with only a port goes; a row with a title and no address stays.
    w.EnListeEkleClick();
    w.EnListeEkleClick();
    w.EngineListe->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Studio B")));
    // The lines are trimmed and the blank ones dropped, which leaves A and B. The setting joins
    // them with a semicolon, and the box itself is rewritten with the cleaned lines.
    w.INewsRundownListe->setPlainText(QStringLiteral("  A \n\n   \nB"));
    w.KomutUygula->click();

    // A box with nothing selected does not keep the old value: 45 becomes 100 and 20 becomes 15.
    EXPECT_EQ(ayar.Editor_BaslikOran, 100);
    EXPECT_EQ(ayar.Preview_Fps, 15);
    // True before the window opened. Apply stores the unticked box, not the earlier setting.
    EXPECT_FALSE(ayar.INews_CCRenkli);
    // Row 0 had only its port and is gone, so the row titled Studio B moves from index 1 to index
    // 0.
    ASSERT_EQ(ayar.Engine_Liste.size(), 1);
    EXPECT_EQ(ayar.Engine_Liste[0].Baslik, QStringLiteral("Studio B"));
    EXPECT_EQ(ayar.Engine_Liste[0].Port, 6710);
    EXPECT_EQ(ayar.INews.RundownListe, QStringLiteral("A;B"));
    EXPECT_EQ(w.INewsRundownListe->toPlainText(), QStringLiteral("A\nB"));
    // The whole list is compared, so a step added, dropped or moved in Apply fails here and the
    // expected order has to change with it.
    EXPECT_EQ(
        hedef.steps,
        (QStringList {QStringLiteral("log"), QStringLiteral("preview"), QStringLiteral("rtl"),
                      QStringLiteral("rundowns"), QStringLiteral("language TR"),
                      QStringLiteral("engines"), QStringLiteral("style"), QStringLiteral("flip"),
                      QStringLiteral("window texts"), QStringLiteral("hotkeys")}));
}

TEST_F(SettingsWindow, OkAppliesWithoutWindowTextsAndWritesTheFiles)
{
    ayar.AktifDil = QStringLiteral("tr"); // no file of exactly this name: nothing selected
    TAyarEkran w(ayar, hedef, nullptr);
    // Diller holds the codes in the same order as the entries of GenelDil: the built-in EN first,
    // then the language files. An index in the box is therefore an index in this list.
    EXPECT_EQ(w.Diller,
              (QStringList {QStringLiteral("EN"), QStringLiteral("TR"), QStringLiteral("xx")}));
    EXPECT_EQ(w.GenelDil->itemText(0), QStringLiteral("English"));
    EXPECT_EQ(w.GenelDil->itemText(1), QStringLiteral("T\u00fcrk\u00e7e"));
    EXPECT_EQ(w.GenelDil->itemText(2), QStringLiteral("xx"));
    EXPECT_EQ(w.GenelDil->currentIndex(), -1);
    w.MosMosID->setText(QStringLiteral("PROMPTER1"));
    w.KomutTamam->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Apply refreshes the texts of a window that stays open; OK closes it, so that step is left
    // out.
    EXPECT_FALSE(hedef.steps.contains(QStringLiteral("window texts")));
    // With no entry selected, the stored code "tr" is not passed on as a language to apply.
    EXPECT_FALSE(hedef.steps.contains(QStringLiteral("language tr")));
    QFile studio(ayar.AyarDosyaStudio);
    ASSERT_TRUE(studio.open(QIODevice::ReadOnly));
    EXPECT_TRUE(studio.readAll().contains("PROMPTER1"));
}

TEST_F(SettingsWindow, OkOnAFullDiskKeepsTheSettingsFileAndSaysWhy)
{
    {
        // A first save without a limit gives the file a known content. The scope destroys this
        // window before the second one is built.
        TAyarEkran w(ayar, hedef, nullptr);
        w.MosMosID->setText(QStringLiteral("PROMPTER1"));
        w.KomutTamam->click();
    }
    const QByteArray before = testsupport::TempDir::read(ayar.AyarDosyaStudio);
    ASSERT_TRUE(before.contains("PROMPTER1"));
    TAyarEkran w(ayar, hedef, nullptr);
    w.MosMosID->setText(QStringLiteral("PROMPTER2"));
    {
        // Room for the small global file, not for the studio's.
        const testsupport::FileSizeLimit full(256);
        // Without the limit in force the save would succeed and the checks below would say nothing
        // about a failed write.
        ASSERT_TRUE(full.set());
        w.KomutTamam->click();
    }
    // The file must be byte for byte the one saved first, still with PROMPTER1: a failed save may
    // neither shorten it nor mix old and new content.
    EXPECT_EQ(testsupport::TempDir::read(ayar.AyarDosyaStudio), before);
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("Cannot write the settings file ") + ayar.AyarDosyaStudio
                           + QStringLiteral(": File too large")}));
    // The pattern also matches names with something after ".ini", and hidden files are included,
    // so a temporary file left by the failed save would show up as an extra entry.
    EXPECT_EQ(
        QDir(dir.filePath(QStringLiteral("data")))
            .entryList({QStringLiteral("*.ini*")}, QDir::Files | QDir::Hidden),
        QStringList({"QN Global Settings.ini", "QN Studio Settings.ini", "QN User Settings.ini"}));
}

TEST_F(SettingsWindow, RundownListRefusesDuplicatesAndMovesLines)
{
    TAyarEkran w(ayar, hedef, nullptr);
    w.INewsRundownListeEkle(QStringLiteral("SHOW.NEWS"));
    w.INewsRundownListeEkle(QStringLiteral("SHOW.SPORT"));
    // Differs from the first line only in case and is still refused. The message quotes the name
    // as it was given, not as it stands in the list.
    w.INewsRundownListeEkle(QStringLiteral("show.news"));
    EXPECT_EQ(messages, QStringList {QStringLiteral("'show.news' rundown already exists!")});
    EXPECT_EQ(w.INewsRundownListe->toPlainText(), QStringLiteral("SHOW.NEWS\nSHOW.SPORT"));

    QTextCursor c(w.INewsRundownListe->document()->findBlockByNumber(0));
    w.INewsRundownListe->setTextCursor(c);
    w.INewsSiralaYukariClick();
    EXPECT_EQ(w.INewsRundownListe->toPlainText(), QStringLiteral("SHOW.NEWS\nSHOW.SPORT"));
    w.INewsSiralaAsagiClick();
    EXPECT_EQ(w.INewsRundownListe->toPlainText(), QStringLiteral("SHOW.SPORT\nSHOW.NEWS"));
    EXPECT_EQ(w.INewsRundownListe->textCursor().blockNumber(), 1);
    w.INewsSiralaAsagiClick();
    EXPECT_EQ(w.INewsRundownListe->toPlainText(), QStringLiteral("SHOW.SPORT\nSHOW.NEWS"));

    // "+" without an initial folder asks for it.
    messages.clear();
    // Spaces alone count as an empty folder.
    w.INewsDizin->setText(QStringLiteral("   "));
    w.INewsRundownEkleBtnClick();
    EXPECT_EQ(messages, QStringList {QStringLiteral("Please fill required field!")});
}

TEST_F(SettingsWindow, HotkeysAlignmentAndMarkersRoundTrip)
{
    // Neither value has a match in the window: hotkey 0 leaves its box without a selection, and
    // "Middle" falls back to the alignment button with id 0.
    ayar.Kisayol_BaslatDurdur = 0;
    ayar.Editor_DefaultFontAlign = QStringLiteral("Middle");
    TAyarEkran w(ayar, hedef, nullptr);
    EXPECT_EQ(w.Kisayol_BaslatDurdur->currentIndex(), -1);
    EXPECT_EQ(w.MenuHizala->checkedId(), 0);
    w.KisayolSifirlaClick();
    w.MosParGizle->setChecked(true);
    // The marker option is ticked but its text is only spaces. Apply trims the text to nothing and
    // then stores the option as off, so it is not on without a marker.
    w.MosParGizleMetin->setText(QStringLiteral("   "));
    w.KomutUygulaClick();
    // A stored alignment no button matches survives until a button is pressed.
    EXPECT_EQ(ayar.Editor_DefaultFontAlign, QStringLiteral("Middle"));
    EXPECT_EQ(ayar.Kisayol_BaslatDurdur, 116);
    EXPECT_EQ(ayar.Kisayol_FtpGuncelle, 120);
    EXPECT_EQ(ayar.Mos_ParGizleMetin, QString());
    EXPECT_FALSE(ayar.Mos_ParGizle);
    // A real click, unlike the fallback selection above, counts as the user's choice, so Apply now
    // replaces "Middle" with the alignment of button 3.
    w.MenuHizala->button(3)->click();
    w.KomutUygulaClick();
    EXPECT_EQ(ayar.Editor_DefaultFontAlign, QStringLiteral("Justify"));
}

TEST_F(SettingsWindow, AnUntouchedPasswordIsNotReplaced)
{
    // The state after a password that could not be read: the value is empty and a warning explains
    // it.
    ayar.INews.Parola = QString();
    ayar.ParolaUyari = QStringLiteral("The stored password could not be read.");
    TAyarEkran w(ayar, hedef, nullptr);
    w.show();
    // isHidden reports only whether the label itself was hidden, so the check holds whichever tab
    // is in front.
    EXPECT_FALSE(w.INewsParolaUyari->isHidden());
    EXPECT_EQ(w.INewsParolaUyari->text(), ayar.ParolaUyari);
    w.KomutUygulaClick();
    // Apply with the field untouched must not mark the password as new, or the empty field would
    // pass for the user's choice.
    EXPECT_FALSE(ayar.ParolaYeni);
    w.INewsParola->setFocus();
    // Typed as key events rather than with setText, so the field changes the way it does under a
    // user's hands.
    QTest::keyClicks(w.INewsParola, QStringLiteral("s3cret"));
    w.KomutUygulaClick();
    EXPECT_TRUE(ayar.ParolaYeni);
    EXPECT_EQ(ayar.INews.Parola, QStringLiteral("s3cret"));
}

TEST_F(SettingsWindow, OpensOnTheRememberedTab)
{
    TAyarDurum durum;
    // OpenSettingsDialog returns only once its window is closed, so the closing has to be queued
    // beforehand. The timer fires inside the dialog's event loop and reaches the window through
    // AyarEkran().
    auto closeOn = [](int tab) {
        QTimer::singleShot(0, [tab] {
            TAyarEkran *w = TAyarEkran::AyarEkran();
            ASSERT_NE(w, nullptr);
            w->Sayfalar->setCurrentIndex(tab);
            w->KomutVazgec->click();
        });
    };
    int shown = -1;
    closeOn(5);
    // Opened on tab 3, moved to 5 and cancelled: the call returns false, yet tab 5 is remembered.
    EXPECT_FALSE(OpenSettingsDialog(3, ayar, durum, hedef, nullptr, nullptr));
    EXPECT_EQ(durum.AyarSayfaSira, 5);
    QTimer::singleShot(0, [&] {
        shown = TAyarEkran::AyarEkran()->Sayfalar->currentIndex();
        TAyarEkran::AyarEkran()->KomutVazgec->click();
    });
    // -1 asks for the remembered tab. The timer reads the index because the window is gone when
    // the call returns.
    OpenSettingsDialog(-1, ayar, durum, hedef, nullptr, nullptr);
    EXPECT_EQ(shown, 5);
    QTimer::singleShot(0, [&] {
        shown = TAyarEkran::AyarEkran()->Sayfalar->currentIndex();
        TAyarEkran::AyarEkran()->KomutVazgec->click();
    });
    // An explicit tab wins over the remembered 5.
    OpenSettingsDialog(3, ayar, durum, hedef, nullptr, nullptr);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(TAyarEkran::AyarEkran(), nullptr);
}

TEST_F(SettingsWindow, MosStartAndStopShowTheirState)
{
    TMosYonetim mos(newsroom::MosSettings {}, newsroom::MosLog {});
    TAyarEkran w(ayar, hedef, &mos);
    QTcpServer holder; // holds the lower port, as another program would
    // Port 0 lets the system choose a free port, which the holder then keeps for the rest of the
    // test.
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, 0));
    w.MosPortL->setValue(holder.serverPort());
    w.MosBaslatClick();
    // Called directly so that the label is brought up to date at once instead of after the timer's
    // interval.
    w.MosDurumSaatTimer();
    EXPECT_FALSE(mos.SunucuAktif());
    EXPECT_EQ(w.MosDurumEtiket->text(), QStringLiteral("MOS Stopped"));

    // Free ports: both servers listen on the ports typed, and Stop ends them.
    quint16 free[2] = {};
    // Each probe closes at the end of its turn, which releases the port for the MOS server to
    // listen on.
    for (quint16 &port : free) {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::AnyIPv4, 0));
        port = probe.serverPort();
    }
    w.MosPortL->setValue(free[0]);
    w.MosPortU->setValue(free[1]);
    w.MosBaslatClick();
    w.MosDurumSaatTimer();
    EXPECT_TRUE(mos.SunucuAktif());
    EXPECT_EQ(mos.SunucuPort(skLower), free[0]);
    EXPECT_EQ(mos.SunucuPort(skUpper), free[1]);
    EXPECT_EQ(w.MosDurumEtiket->text(), QStringLiteral("MOS Started"));
    w.MosDurdurClick();
    w.MosDurumSaatTimer();
    EXPECT_FALSE(mos.SunucuAktif());
    EXPECT_EQ(w.MosDurumEtiket->text(), QStringLiteral("MOS Stopped"));
    // The ports reach the settings only through Apply.
    EXPECT_NE(ayar.Mos_PortLower, free[0]);
}

TEST_F(SettingsWindow, TheDefaultFontChangesOnlyWhenTheUserPicksOne)
{
    // None stored (the style sheet's own family): the box is empty and OK keeps it so.
    ayar.Editor_DefaultFont.clear();
    {
        TAyarEkran w(ayar, hedef, nullptr);
        w.show();
        EXPECT_EQ(w.EditorDefaultFont->currentText(), QString());
        w.KomutUygulaClick();
        EXPECT_EQ(ayar.Editor_DefaultFont, QString());
        w.KomutTamamClick();
    }
    QFile file(dir.filePath(QStringLiteral("data/QN Studio Settings.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The key is still written, with an empty value and a CRLF line end, so "no font chosen" is
    // stored as such.
    EXPECT_TRUE(written.contains("DefaultFont=\r\n")) << written.toStdString();

    // A family this machine lacks stays as stored.
    ayar.Editor_DefaultFont = QStringLiteral("Quillon No Such Family");
    {
        TAyarEkran w(ayar, hedef, nullptr);
        // The font box cannot select a missing family, so Apply must not take whatever the box
        // shows for a choice.
        w.KomutUygulaClick();
        EXPECT_EQ(ayar.Editor_DefaultFont, QStringLiteral("Quillon No Such Family"));
    }

    // A font picked with the keyboard in the focused box is stored.
    ayar.Editor_DefaultFont.clear();
    TAyarEkran w(ayar, hedef, nullptr);
    // The box can take the keyboard focus only when its page is in front and the window is on
    // screen.
    w.Sayfalar->setCurrentWidget(w.Sayfa_Editor);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.EditorDefaultFont->setFocus();
    // Sent to the window, not to the box, so Qt passes the key to the focused widget as it would a
    // real one.
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    // Down must move from no selection to an entry; on a machine without fonts the test stops
    // here.
    ASSERT_GE(w.EditorDefaultFont->currentIndex(), 0);
    w.KomutUygulaClick();
    EXPECT_EQ(ayar.Editor_DefaultFont, w.EditorDefaultFont->currentFont().family());
    EXPECT_FALSE(ayar.Editor_DefaultFont.isEmpty());
}
