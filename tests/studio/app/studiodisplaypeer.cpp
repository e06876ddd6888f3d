// A helper of the screenshot test: the studio's main window on the X server of $DISPLAY (the
// test's own Xvfb). It shows the window, saves a picture of the whole screen to the path of
// its first argument (the second, when given, is the program folder with the languages), and
// prints one line per control a person can act on that is not wholly
// inside the window or has no size: "cut <class> <name> <x>,<y> <w>x<h>". The window's own size
// comes first: "window <w>x<h>". The editor's tool bar is reported apart, as "toolbar ...": it
// belongs to the editor area, which lays it out by its own rule; a control of its rows that does
// not show is reported as "hidden <class> <name>". A button whose caption is wider than the
// button is reported as "clipped <name> <text width> <width>". Then "columns <left> <centre>
// <right>" (the window's three columns) and "preview <w>x<h>" (the preview frame).
#include <common/TAyarStudio.h>
#include <studio/app/TAnaEkran.h>
#include <studio/editor/editorpane.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "../../support/settle.h"

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    if (!ayar.Init())
        return 3;
    // The program folder, whose Lang folder holds the language the settings name.
    if (argc > 2)
        ayar.DizinProgram = QString::fromLocal8Bit(argv[2]) + u'/';
    TAnaEkran window(ayar, QString());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        return 4;
    if (!testsupport::settle(&window)) // the layout on the window manager-less server
        return 5;
    std::printf("window %dx%d\n", window.width(), window.height());
    const QRect inside = window.rect();
    const QList<QWidget *> keptHidden {static_cast<QWidget *>(window.EditorOlcek),
                                       window.EditorPanel->MenuBelgeRtl};
    for (QWidget *control : window.findChildren<QWidget *>()) {
        const QString name = control->accessibleName().isEmpty() ? control->objectName()
                                                                 : control->accessibleName();
        const bool inToolbar = window.EditorPanel->PanelOrtaUst->isAncestorOf(control)
            || window.EditorPanel->PanelOrtaAlt->isAncestorOf(control);
        if (inToolbar && !control->isVisibleTo(&window) && !keptHidden.contains(control)
            && (qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)))
            std::printf("hidden %s %s\n", control->metaObject()->className(), qPrintable(name));
        if (auto *button = qobject_cast<QAbstractButton *>(control);
            button && control->isVisibleTo(&window) && !button->text().isEmpty()) {
            const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
            if (textWidth + 4 > button->width())
                std::printf("clipped %s %d %d\n", qPrintable(name), textWidth, button->width());
        }
        const bool actionable = qobject_cast<QAbstractButton *>(control)
            || qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSlider *>(control)
            || qobject_cast<QLineEdit *>(control) || qobject_cast<QTextEdit *>(control);
        if (!actionable || !control->isVisibleTo(&window))
            continue;
        const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
        const bool toolbar = window.EditorPanel && window.EditorPanel->PanelOrtaUst
            && window.EditorPanel->PanelOrtaUst->isAncestorOf(control);
        if (at.isEmpty() || !inside.contains(at))
            std::printf("%s %s %s %d,%d %dx%d\n", toolbar ? "toolbar" : "cut",
                        control->metaObject()->className(), qPrintable(control->objectName()),
                        at.x(), at.y(), at.width(), at.height());
    }
    std::printf("columns %d %d %d\n", window.PanelSol->width(), window.PanelOrta->width(),
                window.PanelSag->width());
    std::printf("preview %dx%d\n", window.OnizleCerceve->width(), window.OnizleCerceve->height());
    std::fflush(stdout);
    const QPixmap screen = window.screen()->grabWindow(0);
    return screen.save(QString::fromLocal8Bit(argv[1])) ? 0 : 5;
}
