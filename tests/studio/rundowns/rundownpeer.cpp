// A helper of the rundown display tests: the studio's main window on the X server of $DISPLAY
// (the test's own Xvfb), at the screen's top left, driven one command per line on its standard
// input. It answers every command with one line once the window has repainted:
//   script N        the editor's own script of N stories "Own story k", listed at once; "ok"
//   rundowns N      N MOS rundowns "Rundown k" (roID ROk), each of three stories; "ok"
//   show K          shows MOS rundown K in the editor, as a double-click does; "ok"
//   hide            hides the auto-update bar (the editor follows no rundown); "ok"
//   select R        selects row R of the story list; "ok"
//   cell R          the story list's title cell of row R on the screen: "x y w h"
//   item K          MOS list item K on the screen: "x y w h"
//   mos             the MOS list, each item as its text, "=" and its rundown's roID, joined by "|"
//   stories         the story list's titles, joined by "|"
//   quit            closes the window (keeping the rundowns when that is on) and exits
// It prints "ready" once the window is up.
#include <common/TAyarStudio.h>
#include <newsroom/TAkis.h>
#include <newsroom/TMosXml.h>
#include <studio/app/TAnaEkran.h>
#include <studio/stories/storylist.h>
#include <studio/stories/storypanel.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "../../support/settle.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

QString Rect(const QWidget *Widget, const QRect &Area)
{
    const QPoint at = Widget->mapToGlobal(Area.topLeft());
    return QStringLiteral("%1 %2 %3 %4")
        .arg(at.x())
        .arg(at.y())
        .arg(Area.width())
        .arg(Area.height());
}

TMosXml Create(int K)
{
    QString stories;
    for (int j = 1; j <= 3; ++j)
        stories += QStringLiteral("<story><storyID>R%1S%2</storyID><storySlug>R%1 story %2"
                                  "</storySlug></story>")
                       .arg(K)
                       .arg(j);
    TMosXml xml;
    xml.ParseMosMessage(QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>"
                                       "<roCreate><roID>RO%1</roID><roSlug>Rundown %1</roSlug>")
                            .arg(K)
                        + stories + QStringLiteral("</roCreate></mos>"));
    return xml;
}

QString Run(TAnaEkran &Window, const QString &Line)
{
    const QString command = Line.section(u' ', 0, 0);
    const int n = Line.section(u' ', 1, 1).toInt();
    studio::StoryGrid *grid = Window.HaberPanel->HaberListe;
    if (command == u"script") {
        QString html;
        for (int k = 1; k <= n; ++k)
            html += QStringLiteral("<h1>Own story %1</h1><p>Text %1</p>").arg(k);
        Window.EditorMetinYaz(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
        Window.HaberListeGuncelle(-1);
    } else if (command == u"rundowns") {
        for (int k = 1; k <= n; ++k)
            Window.MosYonetim_OnMosMesaj(Create(k));
    } else if (command == u"show") {
        Window.AkisListeMos->setCurrentRow(n);
        Window.AkisListeMosDblClick();
    } else if (command == u"hide") {
        Window.ShowAutoUpdatePanel(false);
    } else if (command == u"select") {
        grid->selectRow(n);
    } else if (command == u"cell") {
        return Rect(grid->viewport(),
                    grid->visualRect(Window.HaberPanel->HaberListeModel->index(n, 1)));
    } else if (command == u"item") {
        return Rect(Window.AkisListeMos->viewport(),
                    Window.AkisListeMos->visualItemRect(Window.AkisListeMos->item(n)));
    } else if (command == u"mos") {
        QStringList items;
        for (int i = 0; i < Window.AkisListeMos->count(); ++i) {
            const QListWidgetItem *item = Window.AkisListeMos->item(i);
            const auto *akis
                = reinterpret_cast<const TAkis *>(item->data(Qt::UserRole).value<quintptr>());
            items << item->text() + u'=' + (akis ? akis->AkisKod : QString());
        }
        return items.join(u'|');
    } else if (command == u"stories") {
        QStringList titles;
        for (const TAkisHaber *s : Window.EditorAkis->Haberler)
            titles << s->Baslik;
        return titles.join(u'|');
    } else {
        return QStringLiteral("unknown ") + command;
    }
    return QStringLiteral("ok");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    if (!ayar.Init())
        return 3;
    auto window = std::make_unique<TAnaEkran>(ayar, QString());
    window->resize(1280, 780);
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 20000))
        return 4;
    // The start-up script is no edit of the user's: closing asks nothing.
    window->EditorDegistiYaz(false);
    std::printf("ready\n");
    std::fflush(stdout);

    // Commands are read on a thread of their own and run on the main thread.
    std::thread reader([&app, &window] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line).trimmed();
            if (command == u"quit")
                break;
            QMetaObject::invokeMethod(&app, [&window, command] {
                QString answer = Run(*window, command);
                // The answer follows the layout and the repaint, so that a screenshot taken now
                // shows it.
                if (!testsupport::settle(window.get()))
                    answer = QStringLiteral("the window did not settle");
                std::printf("%s\n", answer.toUtf8().constData());
                std::fflush(stdout);
            });
        }
        QMetaObject::invokeMethod(&app, [&window] {
            window->EditorDegistiYaz(false);
            window->close();
            QApplication::quit();
        });
    });
    const int result = app.exec();
    reader.join();
    window.reset();
    TAyar::SetGlobal(nullptr);
    return result;
}
