// A helper of the panel fold test: the studio's main window on the X server of $DISPLAY (the
// test's own Xvfb), 1299 x 771. It clicks the collapse buttons of the spot, engine, rundown and
// device panels in the order of its arguments and prints, first for the window as it opens and
// then after every click, one line of what a person sees:
// "<step> <name>=<value> ...": panel tops and heights in window coordinates, the buttons' glyphs
// ("open" or "closed"), and whether the panels' contents show (1) or are folded away (0). With
// a second argument, a folder, it saves a picture of the screen after every step there.
#include <common/TAyarStudio.h>
#include <studio/app/TAnaEkran.h>
#include <studio/panel/panelfold.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "../../support/settle.h"

#include <cstdio>

namespace {

QString glyph(const QToolButton *button)
{
    return button->text() == QString::fromUtf16(panel::kFoldClosedGlyph) ? "closed" : "open";
}

// Shown to a person: visible and not clipped away by a folded panel.
int shows(const QWidget *widget)
{
    return widget->isVisible() && !widget->visibleRegion().isEmpty() ? 1 : 0;
}

void report(const char *step, TAnaEkran &w)
{
    QStringList values;
    const auto place = [&](const char *name, const QWidget *panel) {
        const QPoint at = panel->mapTo(&w, QPoint(0, 0));
        values << QStringLiteral("%1Top=%2").arg(name).arg(at.y())
               << QStringLiteral("%1Height=%2").arg(name).arg(panel->height());
    };
    place("spot", w.PanelSpot);
    place("engine", w.PanelEngine);
    place("rundowns", w.PanelAkis);
    place("devices", w.PanelCihazlar);
    place("column", w.PanelSolAlt);
    place("preview", w.OnizleCerceve);
    values << QStringLiteral("buttonHeight=%1").arg(w.SpotKucultBtn->height())
           << QStringLiteral("rundownButtonHeight=%1").arg(w.AkisKucultBtn->height())
           << QStringLiteral("deviceBarHeight=%1").arg(w.PanelCihazlarBar->height())
           << QStringLiteral("spotGlyph=") + glyph(w.SpotKucultBtn)
           << QStringLiteral("engineGlyph=") + glyph(w.EngineKucultBtn)
           << QStringLiteral("rundownGlyph=") + glyph(w.AkisKucultBtn)
           << QStringLiteral("deviceGlyph=") + glyph(w.CihazlarKucultBtn)
           << QStringLiteral("spotShows=%1").arg(shows(w.SpotYazi))
           << QStringLiteral("engineShows=%1").arg(shows(w.EngineListe))
           << QStringLiteral("rundownsShow=%1").arg(shows(w.AkisSayfalar))
           << QStringLiteral("devicesShow=%1").arg(shows(w.CihazListe));
    std::printf("%s %s\n", step, qPrintable(values.join(u' ')));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    if (!ayar.Init())
        return 3;
    TAnaEkran window(ayar, QString());
    window.resize(1299, 771);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        return 4;
    if (!testsupport::settle(&window)) // the first show lays the columns out once more
        return 6;
    const QString shots = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto look = [&](const QString &step) {
        report(qPrintable(step), window);
        if (!shots.isEmpty())
            window.screen()->grabWindow(0).save(shots + u'/' + step + QStringLiteral(".png"));
    };
    look(QStringLiteral("start"));
    const QStringList steps = QString::fromLocal8Bit(argv[1]).split(u',');
    for (int i = 0; i < steps.size(); ++i) {
        QToolButton *button = steps[i] == u"spot" ? window.SpotKucultBtn
            : steps[i] == u"engine"               ? window.EngineKucultBtn
            : steps[i] == u"rundowns"             ? window.AkisKucultBtn
            : steps[i] == u"devices"              ? window.CihazlarKucultBtn
                                                  : nullptr;
        if (!button)
            return 5;
        QTest::mouseClick(button, Qt::LeftButton);
        if (!testsupport::settle(&window))
            return 6;
        look(QStringLiteral("%1-%2").arg(i + 1).arg(steps[i]));
    }
    std::fflush(stdout);
    return 0;
}
