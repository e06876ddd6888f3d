/*
 * Checks that a picture survives the trip through text: GoruntuKodla scales it by a ratio and
 * writes it as PNG in one line of Base64, and GoruntuKodCoz turns such text back into a picture.
 * Input that cannot be encoded gives an error, and text without a picture gives a null image.
 */
#include <common/TProYardimci_Goruntu.h>

#include <QColor>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // The channels change at different rates along x and y, so swapped axes or colours would
        // show. Alpha runs from 255 down to 192 at x = 63, so lost transparency would show too.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x + y) % 256, 255 - x % 64));
    }
    return image;
}

} // namespace

TEST(ImageCodec, APictureRoundTripsWholeOnOneLine)
{
    const QImage original = Pattern(64, 48);
    const QImage copy = original.copy();
    const auto text = TProYardimci::GoruntuKodla(original, 1.0);
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_TRUE(
        QRegularExpression("^[A-Za-z0-9+/]+={0,2}$").match(QString::fromLatin1(*text)).hasMatch());
    EXPECT_EQ(text->size() % 4, 0);
    EXPECT_TRUE(QByteArray::fromBase64(*text).startsWith("\x89PNG"));

    const QImage decoded = TProYardimci::GoruntuKodCoz(*text);
    ASSERT_FALSE(decoded.isNull());
    // Comparing QImages also compares their formats, so the decoded picture is first brought to
    // the original's format.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), original);
    EXPECT_EQ(original, copy); // the caller's picture stays as it was
}

TEST(ImageCodec, TheRatioIsClampedAndSidesRoundHalfToEven)
{
    struct Case
    {
        const char *what;
        QSize size;
        double ratio;
        QSize sent;
    };
    // Halving 5 x 7 gives 2.5 and 3.5, which go to the even numbers 2 and 4. At 0.1 a side of 3
    // gives 0.3, which would round to 0 and is raised to 1.
    const Case cases[] = {
        {"a quarter of full HD", {1920, 1080}, 0.25, {480, 270}},
        {"ratio 0 is 0.1", {200, 100}, 0.0, {20, 10}},
        {"ratio 0.05 is 0.1", {200, 100}, 0.05, {20, 10}},
        {"ratio 1.5 is 1", {200, 100}, 1.5, {200, 100}},
        {"a half goes to the even neighbour", {5, 7}, 0.5, {2, 4}},
        {"a side that would vanish keeps one pixel", {3, 40}, 0.1, {1, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto text
            = TProYardimci::GoruntuKodla(Pattern(c.size.width(), c.size.height()), c.ratio);
        ASSERT_TRUE(text);
        EXPECT_EQ(TProYardimci::GoruntuKodCoz(*text).size(), c.sent);
    }
}

TEST(ImageCodec, TextsThatHoldNoPictureGiveNone)
{
    for (const QByteArray &text :
         {QByteArray(), QByteArray("aGVsbG8="), QByteArray("!!!!"), QByteArray("abc")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(TProYardimci::GoruntuKodCoz(text).isNull());
    }
}

TEST(ImageCodec, AnIncompleteTailIsIgnored)
{
    const auto text = TProYardimci::GoruntuKodla(Pattern(8, 8), 1.0);
    ASSERT_TRUE(text);
    // The encoded length is a multiple of four, so these two characters begin a group of their own
    // that is never completed.
    EXPECT_EQ(TProYardimci::GoruntuKodCoz(*text + "QU").size(), QSize(8, 8));
}

TEST(ImageCodec, ANullPictureCannotBeEncoded)
{
    EXPECT_FALSE(TProYardimci::GoruntuKodla(QImage(), 0.5));
}
