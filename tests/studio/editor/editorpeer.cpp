// A helper of the editor's display tests: the editor with its tool bars on the X server of
// $DISPLAY (the test's own Xvfb).
//   editorpeer paste normal|orjinal|temiz   pastes the real clipboard (which the test filled with
//                                          xclip) in that mode and prints the script HTML, a line
//                                          "----" and the text
//   editorpeer shot <folder>               shows a styled script, types at its end and saves the
//                                          window at 50 % and 100 % as shot50.png and shot100.png
//                                          (painted anew) and shot50-screen.png, shot100-screen.png
//                                          (as the X server shows it), and prints "saved" and the
//                                          editor's top in the picture
#include <studio/editor/colorgridpicker.h>
#include <studio/editor/editorpane.h>

#include <common/TAyarStudio.h>
#include <studio/import/TProYardimci_Aktar.h>
#include <studio/import/TStudio.h>
#include <studio/import/documentimport.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "../../support/settle.h"

#include <cstdio>

namespace {

const char kStyledScript[]
    = "<p>Good evening. <b>Tonight</b> on the programme:</p>"
      "<h1 id=\"aaaaaaaaaaaa\" name=\"12\"><pagenum>[12]</pagenum>{Harbour fire}</h1>"
      "<p><storyPresenter>ANNA</storyPresenter></p>"
      "<p>Fire crews fought the blaze <span style=\"color:#FFF200\">all night</span> at the "
      "harbour.<promptercursor/></p>"
      "<p type=\"comment\">[camera two]</p>"
      "<h1 id=\"bbbbbbbbbbbb\" name=\"13\">{Weather}</h1><p>Sunny spells and showers.</p>";

int Paste(studio::EditorPane &pane, const QString &mode)
{
    pane.Editor->setScriptHtml(QStringLiteral("<p>[|]</p>"));
    QTextCursor c(pane.Editor->document());
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    pane.Editor->setTextCursor(c);
    // The clipboard's owner is another program: wait until its data is offered.
    for (int i = 0; i < 400 && QApplication::clipboard()->mimeData()->formats().isEmpty(); ++i)
        QTest::qWait(50);
    if (mode == u"orjinal")
        pane.PopMenuYapistirOrjinalClick();
    else if (mode == u"temiz")
        pane.PopMenuYapistirTemizClick();
    else
        pane.HtActionPasteExecute();
    std::printf("%s\n----\n%s\n", pane.Editor->scriptHtml().toUtf8().constData(),
                pane.Editor->plainText().toUtf8().constData());
    return 0;
}

int Shot(studio::EditorPane &pane, const QString &folder)
{
    pane.resize(1100, 700);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane, 10000))
        return 2;
    pane.MenuSayfaRenkZemin->chooseCell(14); // a dark blue page
    pane.MenuDigerAralik->setCurrentIndex(1);
    pane.Editor->setScriptHtml(QString::fromUtf8(kStyledScript));
    QTextCursor c(pane.Editor->document());
    c.setPosition(3);
    pane.Editor->setTextCursor(c);
    pane.Editor->setFocus();
    for (int zoom : {50, 100}) {
        pane.EditorOlcek->setValue(zoom);
        if (!testsupport::settle(&pane))
            return 4;
        // Typed at the end of the last paragraph, then shown without the caret.
        QTextCursor end(pane.Editor->document());
        end.movePosition(QTextCursor::End);
        pane.Editor->setTextCursor(end);
        pane.Editor->verticalScrollBar()->setValue(pane.Editor->verticalScrollBar()->maximum());
        pane.Editor->setFocus();
        QTest::keyClicks(pane.Editor, zoom == 50 ? QStringLiteral(" Windy") : QStringLiteral("!"));
        pane.Editor->clearFocus();
        if (!testsupport::settle(&pane))
            return 4;
        // What the X server shows (the window's own repaints) and the window painted anew.
        const QImage screen = pane.screen()->grabWindow(pane.winId()).toImage();
        if (!screen.save(folder + QStringLiteral("/shot%1-screen.png").arg(zoom))
            || !pane.grab().save(folder + QStringLiteral("/shot%1.png").arg(zoom)))
            return 3;
    }
    std::printf("saved %d\n", pane.Editor->mapTo(&pane, QPoint(0, 0)).y());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 1;
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    ayar.Editor_DefaultFontSize = 60;
    ayar.Editor_BaslikOran = 100;
    TAyarDurum durum;
    int result = 1;
    {
        studio::EditorPane pane(ayar, durum);
        // The import as the main window plugs it in.
        studio::DocumentImport import;
        import.EditorHtmlDuzelt = &TProYardimci::EditorHtmlDuzelt;
        import.DosyaUzantiKontrol = &studio::isAcceptedDocument;
        import.Rtf = &studio::rtfFileToHtml;
        import.Docx = &studio::docxFileToHtml;
        import.Pptx = &studio::pptxFileToHtml;
        import.PdfText = &TStudio::DosyaPdfMetinGetir;
        import.RtfToHtml = &studio::pastedRtfToHtml;
        pane.SetImport(import);
        const QString mode = QString::fromLocal8Bit(argv[1]);
        const QString arg = QString::fromLocal8Bit(argv[2]);
        if (mode == u"paste")
            result = Paste(pane, arg);
        else if (mode == u"shot")
            result = Shot(pane, arg);
    }
    TAyar::SetGlobal(nullptr);
    return result;
}
