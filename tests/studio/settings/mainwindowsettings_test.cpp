// The settings window over the real main window: what Apply changes in the running studio.

#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <studio/settings/TAyarEkran.h>
#include <studio/settings/THakkindaEkran.h>
#include <studio/settings/windowtexts.h>

#include "../app/studiotestbed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the settings window from the main window, runs Change on it, presses Apply, then Cancel.
void ApplyInWindow(TAnaEkran &window, const std::function<void(TAyarEkran &)> &Change)
{
    // The window is modal, so the callback is queued before OpenSettingsDialog is called and runs
    // inside that call's event loop. The references it captures, Change among them, are still
    // alive then, because the call returns only after the Cancel click ends the window.
    QTimer::singleShot(0, [&] {
        TAyarEkran *w = TAyarEkran::AyarEkran();
        ASSERT_NE(w, nullptr);
        Change(*w);
        w->KomutUygula->click();
        w->KomutVazgec->click();
    });
    // Cancel closes the window, so the call reports false even though Apply has already taken
    // effect. The callers check the applied state after this.
    EXPECT_FALSE(window.OpenSettingsDialog(-1));
}

// The text a table row shows in Control, read the way a person sees the control.
QString Shown(QObject *Control, const studio::MetinSatir &Row)
{
    using studio::MetinOzellik;
    // Each kind of text is read back from the place where the widget keeps it. Plain Metin rows
    // leave the switch and use the shared "text" property read at the end.
    switch (Row.Ozellik) {
    case MetinOzellik::Baslik:
        if (auto *group = qobject_cast<QGroupBox *>(Control))
            return group->title();
        // The cast is unchecked: a Baslik row must name a widget, since a QAction has no window
        // title.
        return static_cast<QWidget *>(Control)->windowTitle();
    case MetinOzellik::Ipucu:
        return Control->property("toolTip").toString();
    case MetinOzellik::Sekme: {
        auto *page = static_cast<QWidget *>(Control);
        // A page's direct parent is the stack inside the QTabWidget, not the tab widget itself, so
        // the search climbs until it meets one. A page outside any tab widget gives an empty text.
        for (QWidget *up = page->parentWidget(); up; up = up->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(up))
                return tabs->tabText(tabs->indexOf(page));
        return {};
    }
    case MetinOzellik::Sutun: {
        auto *grid = qobject_cast<QTableWidget *>(Control);
        // horizontalHeaderItem returns null for a column that has no header item, which is shown
        // as an empty text.
        return grid && grid->horizontalHeaderItem(Row.Sutun)
            ? grid->horizontalHeaderItem(Row.Sutun)->text()
            : QString();
    }
    case MetinOzellik::IlkOge: {
        auto *list = qobject_cast<QComboBox *>(Control);
        return list && list->count() > 0 ? list->itemText(0) : QString();
    }
    case MetinOzellik::YerTutucu:
        return Control->property("placeholderText").toString();
    case MetinOzellik::Metin:
        break;
    }
    // Going through the property system serves labels, buttons and actions alike without a cast
    // for each class. A control without the property gives an empty string.
    return Control->property("text").toString();
}

// Every text of the table in Window, one entry per control a row writes to.
QStringList Texts(QWidget *Window, const QList<studio::MetinSatir> &Table)
{
    // The order is row by row, then control by control within a row. The language test walks the
    // table the same way to match each entry to its row, so both loops have to keep this order.
    QStringList texts;
    for (const studio::MetinSatir &row : Table)
        for (QObject *control : studio::MetinKontrolleri(Window, row))
            texts << Shown(control, row);
    return texts;
}

// A row's English text as a window shows it.
QString English(const studio::MetinSatir &Row)
{
    QString text = QString::fromUtf8(Row.Ingilizce);
    // The placeholder is filled in first and the suffix added afterwards, so a "%s" inside Ek
    // would stay as it is.
    if (Row.YerineKoy)
        text.replace(QStringLiteral("%s"), QString::fromLatin1(Row.YerineKoy));
    return text + (Row.Ek ? QString::fromUtf8(Row.Ek) : QString());
}

QByteArray ShippedTurkish()
{
    // Read from the source tree, so the test runs on the real translation. A file that cannot be
    // opened gives an empty array, which the caller has to check.
    QFile file(QStringLiteral(SOURCE_ROOT "/lang/TR.lang"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(MainWindowSettings, EveryTextRowReachesAControlOfItsWindow)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    // Names are collected rather than asserted one at a time, so a single run lists every row
    // without a control.
    QStringList missing;
    for (const studio::MetinSatir &row : studio::StudioAnaMetinler())
        if (studio::MetinKontrolleri(&window, row).isEmpty())
            missing << QString::fromLatin1(row.Kontrol);
    // The about box is only constructed, never shown: its controls can be looked up without an
    // event loop.
    THakkindaEkran about;
    for (const studio::MetinSatir &row : studio::StudioHakkindaMetinler())
        if (studio::MetinKontrolleri(&about, row).isEmpty())
            missing << QString::fromLatin1(row.Kontrol);
    // The settings window is looked up while it is open, so its rows are checked from inside the
    // modal call. The result is judged only after that call returns.
    QTimer::singleShot(0, [&] {
        TAyarEkran *w = TAyarEkran::AyarEkran();
        ASSERT_NE(w, nullptr);
        for (const studio::MetinSatir &row : studio::StudioAyarlarMetinler())
            if (studio::MetinKontrolleri(w, row).isEmpty())
                missing << QString::fromLatin1(row.Kontrol);
        w->KomutVazgec->click();
    });
    window.OpenSettingsDialog(-1);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

// Turkish, English and Turkish again, each chosen in the settings window and applied: every text
// of the main window and of the settings window changes each time, English brings back every
// English text, and the global file names the choice.
TEST(MainWindowSettings, SwitchingBetweenTurkishAndEnglishChangesEveryText)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    // Languages are loaded from Lang under the program folder, so the folder is pointed at the
    // test's own directory before a language is chosen.
    bed.ayar.DizinProgram = bed.dir.path() + QStringLiteral("/prog/");
    const QByteArray turkish = ShippedTurkish();
    ASSERT_FALSE(turkish.isEmpty());
    bed.dir.write(QStringLiteral("prog/Lang/TR.lang"), turkish);
    // The parsed Turkish entries, needed below to tell which texts are the same in both languages.
    const auto table = TProYardimci::DilTablosu(turkish, TAyar::TProgram::Studio);

    // The texts of both windows after one choice of language.
    struct Shot
    {
        QStringList main, settings;
    };
    const auto choose = [&](const char *code) {
        Shot shot;
        QTimer::singleShot(0, [&] {
            TAyarEkran *w = TAyarEkran::AyarEkran();
            ASSERT_NE(w, nullptr);
            // Diller holds the codes in the order of the combo box entries, so an index in one
            // selects in the other. An unknown code gives -1, which would clear the selection
            // instead of choosing a language.
            const int index = w->Diller.indexOf(QLatin1String(code));
            ASSERT_GE(index, 0) << code;
            w->GenelDil->setCurrentIndex(index);
            w->KomutUygula->click();
            // Read between Apply and Cancel: Apply must translate the open window itself, and
            // after Cancel that window can no longer be read.
            shot.settings = Texts(w, studio::StudioAyarlarMetinler());
            w->KomutVazgec->click();
        });
        window.OpenSettingsDialog(-1);
        shot.main = Texts(&window, studio::StudioAnaMetinler());
        return shot;
    };

    // Turkish is chosen on both sides of English, so that a text which changes once but does not
    // change back shows up as a difference between tr1 and tr2.
    const Shot tr1 = choose("TR");
    EXPECT_EQ(bed.ayar.AktifDil, QStringLiteral("TR"));
    const Shot en = choose(TProYardimci::kIngilizce);
    EXPECT_EQ(bed.ayar.AktifDil, QStringLiteral("EN"));
    EXPECT_EQ(window.DurumBaglantiAdres->text(), QStringLiteral("(Not connected)"));
    QFile global(bed.ayar.AyarDosyaGlobal);
    ASSERT_TRUE(global.open(QIODevice::ReadOnly));
    EXPECT_TRUE(global.readAll().contains("Language=EN"));
    const Shot tr2 = choose("TR");
    EXPECT_EQ(window.DurumBaglantiAdres->text(), QStringLiteral("(Bağlı değil)"));

    const auto check = [&](const QList<studio::MetinSatir> &rows, QWidget *w, const QStringList &t1,
                           const QStringList &e, const QStringList &t2) {
        // One index runs through all three lists, so they have to be equally long before any entry
        // is read.
        ASSERT_EQ(t1.size(), e.size());
        ASSERT_EQ(t2.size(), e.size());
        // Counts controls, not rows: if the first row writes to two controls, they take entries 0
        // and 1 and the second row starts at 2.
        int at = 0;
        for (const studio::MetinSatir &row : rows) {
            // The window passed in only tells how many controls each row has. The texts compared
            // come from the shots taken earlier.
            const QList<QObject *> controls = studio::MetinKontrolleri(w, row);
            for (qsizetype i = 0; i < controls.size(); ++i, ++at) {
                const QString key = QString::fromLatin1(row.Anahtar);
                EXPECT_EQ(e[at], English(row)) << row.Anahtar << " " << row.Kontrol;
                EXPECT_EQ(t1[at], t2[at]) << row.Anahtar << " " << row.Kontrol;
                const QString english = QString::fromUtf8(row.Ingilizce);
                // Some words are spelled the same in both languages. Where the Turkish entry
                // equals the English text, no difference can be demanded.
                if (table.value(key) != english)
                    EXPECT_NE(t1[at], e[at]) << row.Anahtar << " " << row.Kontrol;
            }
        }
    };
    check(studio::StudioAnaMetinler(), &window, tr1.main, en.main, tr2.main);
    // The settings window is made anew each time; its rows are read from a fresh one.
    QTimer::singleShot(0, [&] {
        TAyarEkran *w = TAyarEkran::AyarEkran();
        ASSERT_NE(w, nullptr);
        check(studio::StudioAyarlarMetinler(), w, tr1.settings, en.settings, tr2.settings);
        w->KomutVazgec->click();
    });
    window.OpenSettingsDialog(-1);
}

TEST(MainWindowSettings, ApplySwitchesTheLogAndTheLanguageAtOnce)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    bed.ayar.DizinProgram = bed.dir.path() + QStringLiteral("/prog/");
    // A language file with a single translated caption is enough: a button reading "Baglan" can
    // only have got it from here.
    bed.dir.write(QStringLiteral("prog/Lang/TR.lang"),
                  "[Language]\nName=Turkce\n[Studio.Main]\nEngineConnect=Baglan\n");

    ApplyInWindow(window, [](TAyarEkran &w) { w.GenelLog->setChecked(false); });
    // The line is written right after Apply, without a restart, so it shows that the running log
    // obeys the new setting.
    TProYardimci::GunlukYaz(QStringLiteral("written while logging is off"));
    EXPECT_FALSE(bed.Log().contains(QStringLiteral("written while logging is off")));

    // Logging and language change in the same Apply, and each is then checked on its own.
    ApplyInWindow(window, [](TAyarEkran &w) {
        w.GenelLog->setChecked(true);
        w.GenelDil->setCurrentIndex(w.Diller.indexOf(QStringLiteral("TR")));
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

TEST(MainWindowSettings, ALanguageTheGlobalFileCannotTakeIsSaid)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    bed.ayar.DizinProgram = bed.dir.path() + QStringLiteral("/prog/");
    bed.dir.write(QStringLiteral("prog/Lang/TR.lang"), "[Language]\nName=Turkce\n");
    const QString global = bed.dir.filePath(QStringLiteral("data/QN Global Settings.ini"));
    // The file has to go first, because mkpath cannot make a folder where a file stands.
    QFile::remove(global);
    // Opening a folder for writing fails whatever the user's rights are, so the error appears even
    // when the tests run as root. The inner folder x keeps it from being removed as an empty
    // directory.
    ASSERT_TRUE(QDir().mkpath(global + QStringLiteral("/x"))); // a folder in the file's place
    QStringList said;
    // The message function is replaced for the whole process, so the error lands in the list
    // instead of a box that would wait for a person.
    TAyarEkran::MesajGoster() = [&said](QWidget *, const QString &m) { said << m; };
    ApplyInWindow(window, [](TAyarEkran &w) {
        w.GenelDil->setCurrentIndex(w.Diller.indexOf(QStringLiteral("TR")));
    });
    // The handler above refers to the local list, so it is replaced before that list goes out of
    // scope.
    TAyarEkran::MesajGoster() = [](QWidget *, const QString &) {};
    // Exactly one message is expected, and the check stops the test before said[0] could be read
    // from an empty list.
    ASSERT_EQ(said.size(), 1);
    // Only the start is compared: the reason after the colon is left open.
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Cannot write the settings file ") + global
                                   + QStringLiteral(": ")))
        << said[0].toStdString();
    EXPECT_TRUE(QFileInfo(global).isDir());
}

TEST(MainWindowSettings, TheStatusBarsEngineAddressAndLightOpenTheEnginePage)
{
    studiotest::StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    window.show();
    // The clicks below go to the native window handle, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget *link : {static_cast<QWidget *>(window.DurumBaglantiAdres),
                          static_cast<QWidget *>(window.DurumBaglanti)}) {
        SCOPED_TRACE(link->objectName().toStdString());
        // Stays -1 if the click opens no settings window, so a dead link cannot pass for a page.
        int page = -1;
        studiotest::DialogAnswerer answer([&page](QWidget *dialog) {
            if (TAyarEkran *w = TAyarEkran::AyarEkran(); w == dialog) {
                page = w->Sayfalar->currentIndex();
                w->KomutVazgec->click();
            } else {
                // Any other dialog is closed as well, so that an unexpected one does not block the
                // test.
                dialog->close();
            }
        });
        // A click as the window system delivers it, at the control's place in the window.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          link->mapTo(&window, link->rect().center()));
        // Tab indexes start at 0, so this is the fourth page.
        EXPECT_EQ(page, 3);
    }
}
