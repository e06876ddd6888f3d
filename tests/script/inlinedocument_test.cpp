/*
 * Checks that data: addresses are decoded in place and that, with inlineResourcesOnly set, images
 * named by file path are not painted. The image test makes solid red PNGs, one embedded in the
 * HTML and one saved in a temporary directory, reads the HTML through readScript and counts pure
 * red pixels on a painted page. The file-based HTML is read with the option on and off, so a zero
 * count comes from the option and not from HTML that shows nothing anyway.
 */
#include <script/inlinedocument.h>
#include <script/scriptreader.h>

#include <support/tempdir.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString DataPng(QColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// How many pixels of the laid-out document are pure red.
int RedPixels(QTextDocument *doc)
{
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    doc->drawContents(&painter);
    painter.end();
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += page.pixel(x, y) == qRgb(255, 0, 0);
    return red;
}

} // namespace

TEST(InlineDocument, DecodesDataAddressesOnly)
{
    EXPECT_EQ(script::inlineData(QUrl("data:text/plain;base64,aGk=")), "hi");
    EXPECT_EQ(script::inlineData(QUrl("data:text/plain,a%20b")), "a b");
    EXPECT_EQ(script::inlineData(QUrl("file:///etc/hostname")), "");
    EXPECT_EQ(script::inlineData(QUrl("http://127.0.0.1/x.png")), "");
}

TEST(InlineDocument, NamedFilesNeverReachTheRenderedScript)
{
    testsupport::TempDir dir;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = dir.filePath("red.png");
    // A failed save would make the zero count below meaningless, so the test stops here.
    ASSERT_TRUE(red.save(path));
    const QString fromFiles
        = QStringLiteral(
              "<table><tr><td background=\"%1\" width=\"200\" height=\"200\">x</td></tr></table>"
              "<p><img src=\"%1\"><img src=\"file://%1\"></p>")
              .arg(path);
    const QString inlined = QStringLiteral("<p><img src=\"%1\" width=\"50\" height=\"50\"></p>")
                                .arg(DataPng(Qt::red));

    script::ReadOptions renderer;
    renderer.inlineResourcesOnly = true;
    renderer.textWidth = 400;
    EXPECT_EQ(RedPixels(script::readScript(fromFiles, {}, renderer).get()), 0);
    // At 50 by 50 the image covers 2500 pixels; the bound of 2000 leaves some room at its edges.
    EXPECT_GT(RedPixels(script::readScript(inlined, {}, renderer).get()), 2000);

    // The editor reads what a document names, as before.
    script::ReadOptions editor;
    editor.textWidth = 400;
    EXPECT_GT(RedPixels(script::readScript(fromFiles, {}, editor).get()), 0);
}
