// The settings window over the real main window: what Apply changes in the running studio.

#include <common/TProYardimci_Gunluk.h>
#include <studio/settings/TAyarEkran.h>

#include "../app/studiotestbed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the settings window from the main window, runs Change on it, presses Apply, then Cancel.
void ApplyInWindow(TAnaEkran &window, const std::function<void(TAyarEkran &)> &Change)
{
    QTimer::singleShot(0, [&] {
        TAyarEkran *w = TAyarEkran::AyarEkran();
        ASSERT_NE(w, nullptr);
        Change(*w);
        w->KomutUygula->click();
        w->KomutVazgec->click();
    });
    EXPECT_FALSE(window.OpenSettingsDialog(-1));
}

} // namespace

TEST(MainWindowSettings, ApplySwitchesTheLogAndTheLanguageAtOnce)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    bed.ayar.DizinProgram = bed.dir.path() + QStringLiteral("/prog/");
    bed.dir.write(QStringLiteral("prog/Lang/TR.lang"),
                  "[Language]\nName=Turkce\n[Studio.Main]\nEngineConnect=Baglan\n");

    ApplyInWindow(window, [](TAyarEkran &w) { w.GenelLog->setChecked(false); });
    TProYardimci::GunlukYaz(QStringLiteral("written while logging is off"));
    EXPECT_FALSE(bed.Log().contains(QStringLiteral("written while logging is off")));

    ApplyInWindow(window, [](TAyarEkran &w) {
        w.GenelLog->setChecked(true);
        w.GenelDil->setCurrentIndex(0);
    });
    TProYardimci::GunlukYaz(QStringLiteral("written while logging is on"));
    EXPECT_TRUE(bed.Log().contains(QStringLiteral("written while logging is on")));

    // The language is loaded, the main window shows it, and the global file names it.
    EXPECT_EQ(bed.ayar.AktifDil, QStringLiteral("TR"));
    EXPECT_EQ(window.EngineBaglan->text(), QStringLiteral("Baglan"));
    QFile global(bed.ayar.AyarDosyaGlobal);
    ASSERT_TRUE(global.open(QIODevice::ReadOnly));
    EXPECT_TRUE(global.readAll().contains("Language=TR"));
}

TEST(MainWindowSettings, TheStatusBarsEngineAddressAndLightOpenTheEnginePage)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget *link : {static_cast<QWidget *>(window.DurumBaglantiAdres),
                          static_cast<QWidget *>(window.DurumBaglanti)}) {
        SCOPED_TRACE(link->objectName().toStdString());
        int page = -1;
        studiotest::DialogAnswerer answer([&page](QWidget *dialog) {
            if (TAyarEkran *w = TAyarEkran::AyarEkran(); w == dialog) {
                page = w->Sayfalar->currentIndex();
                w->KomutVazgec->click();
            } else {
                dialog->close();
            }
        });
        // A click as the window system delivers it, at the control's place in the window.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          link->mapTo(&window, link->rect().center()));
        EXPECT_EQ(page, 3);
    }
}
