// A helper of the display tests: an engine window on the X server of $DISPLAY (the test's own
// Xvfb with several screens). It prints where the window starts, moves it to the next display
// as often as asked and prints where it went, each time as "<X screen> <Qt display index>
// <full screen> <window named by class and title> <on the display's full bounds>". With a third
// argument "settings" it opens the settings window instead and prints its Main Display entries
// and the chosen one.
#include <engine/TAyarEkran.h>
#include <engine/TAyarEngine.h>
#include <engine/TEylem.h>
#include <engine/TQNEngine.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTest>
#include <QUuid>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>

namespace {

// The X screen whose root holds the native window, and whether the window's WM_CLASS names the
// engine ("FMTQNEngine").
std::pair<int, bool> XScreenOf(quint32 window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    int index = -1;
    bool named = false;
    if (xcb_get_property_reply_t *p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr)) {
        const QByteArray value(static_cast<const char *>(xcb_get_property_value(p)),
                               xcb_get_property_value_length(p));
        named = value.split('\0').value(1) == "FMTQNEngine";
        free(p);
    }
    if (xcb_get_geometry_reply_t *g
        = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)) {
        int i = 0;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
             xcb_screen_next(&it), ++i) {
            if (it.data->root == g->root)
                index = i;
        }
        free(g);
    }
    xcb_disconnect(c);
    return {index, named};
}

void Report(TQNEngine &w)
{
    if (!QTest::qWaitForWindowExposed(&w, 10000))
        std::fprintf(stderr, "not exposed: visible %d geometry %d,%d %dx%d\n", int(w.isVisible()),
                     w.x(), w.y(), w.width(), w.height());
    const auto [screen, named] = XScreenOf(quint32(w.winId()));
    std::printf("%d %d %d %d %d\n", screen, w.AktifMonitor(), int(w.TamEkran()),
                int(named && w.windowTitle() == QLatin1String("Quillon Engine")),
                int(w.geometry() == w.screen()->geometry()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int display = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    const int moves = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    TAyarEngine ayar;
    TAyar::SetGlobal(&ayar);
    if (!ayar.Init())
        return 2;
    ayar.PromptEkranSira = display;
    ayar.PromptHizCarpan = 1;
    ayar.NetPort = 0;
    std::printf("%d\n", int(QGuiApplication::screens().size()));
    TQNEngine w(ayar, {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    w.show();
    if (argc > 3 && QByteArray(argv[3]) == "settings") {
        TAyarEkran *f = OpenEngineSettingsDialog(w);
        for (int i = 0; i < f->PromptEkranSira->count(); ++i)
            std::printf("%s\n", qPrintable(f->PromptEkranSira->itemText(i)));
        std::printf("%d\n", f->PromptEkranSira->currentIndex());
        f->KomutVazgecClick();
        return 0;
    }
    Report(w);
    for (int i = 0; i < moves; ++i) {
        TEylem::EkranMonitorTasi();
        Report(w);
    }
    return 0;
}
