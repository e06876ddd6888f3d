#include <studio/panel/devicegrid.h>

#include <common/TAyarStudio.h>

#include <QDir>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A status block as the engine writes it: CR after the opening tag and after every device.
const QString kStatus = QStringLiteral(
    "<QUILLON>\r<DURUM PrompterHiz=\"0\" PrompterKonumOran=\"0\" PrompterAktifHaber=\"\" "
    "YayinCerceveYuk=\"1080\" YayinKayanYuk=\"5000\" YayinKayanKonum=\"0\" />"
    "<KUMANDAUSB Tip=\"Pen\" TurAd=\"pen\" Model=\"Pen &amp; Pointer\" Seri=\"9\"/>\r"
    "<KUMANDAELCIK Tip=\"RF Handset\" TurAd=\"rf\" Model=\"H-1\" Seri=\"1\" Pil=\"100\" "
    "Mesafe=\"2\" Durum=\"1\"/>\r"
    "<KUMANDA Tip=\"Receiver\" TurAd=\"rx\" Model=\" RX-2 \" Seri=\"7\" Durum=\"2\" />\r"
    "<KUMANDAELCIK Tip=\"RF Handset\" TurAd=\"rf\" Model=\"H-2\" Seri=\"2\" Pil=\"150\" "
    "Mesafe=\"0\" Durum=\"0\"/>\r"
    "</QUILLON>");

const QRgb kSkyBlue = 0xFF87CEFA;

int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

// Pixels that carry some of the gauge's blue (at any opacity) over the white cell.
int countBluish(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > c.red() + 10;
        }
    }
    return count;
}

} // namespace

TEST(DeviceRows, ReceiversThenHandsetsThenUsbWithTheirAttributes)
{
    const QList<panel::DeviceRow> rows = panel::deviceRows(kStatus);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].tip, "Receiver");
    EXPECT_EQ(rows[0].model, "RX-2");
    EXPECT_EQ(rows[0].durum, "2");
    EXPECT_EQ(rows[0].pil, "");
    EXPECT_EQ(rows[1].model, "H-1");
    EXPECT_EQ(rows[1].pil, "100");
    EXPECT_EQ(rows[1].mesafe, "2");
    EXPECT_EQ(rows[2].model, "H-2");
    EXPECT_EQ(rows[3].tip, "Pen");
    EXPECT_EQ(rows[3].model, "Pen & Pointer");
    EXPECT_EQ(rows[3].durum, "");
    EXPECT_EQ(rows[3].mesafe, "");
    EXPECT_TRUE(panel::deviceRows("<QUILLON>\r<DURUM PrompterHiz=\"0\" /></QUILLON>").isEmpty());
    // A device text cannot smuggle in a quote or a line: the engine's references are read back.
    EXPECT_EQ(panel::attributeValue("<X Model=\"a&quot;b&#13;&#10;c&lt;&#x41;&bogus;\"/>", "Model"),
              "a\"b\r\nc<A&bogus;");
    EXPECT_EQ(panel::cellNumber(" 12 "), 12);
    EXPECT_EQ(panel::cellNumber("x"), 0);
    EXPECT_EQ(panel::cellNumber(""), 0);
}

TEST(DeviceGrid, PaintsLampsBarsAndGaugesRowByRow)
{
    TAyarStudio settings; // English texts: no language loaded
    TAyar::SetGlobal(&settings);
    QTableWidget grid;
    panel::setupDeviceGrid(&grid);
    grid.resize(330, 160);
    grid.setStyleSheet("QTableWidget { background: white; color: black; }");
    panel::fillDeviceGrid(&grid, panel::deviceRows(kStatus));
    grid.show();
    ASSERT_EQ(grid.rowCount(), 4);
    const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("QUILLON_SCREENSHOT_DIR"); !dir.isEmpty())
        grid.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("devicegrid.png"));

    const auto cell = [&grid](int row, int column) {
        return grid.visualRect(grid.model()->index(row, column));
    };
    struct Expected
    {
        const char *what;
        QRgb lamp;
        int brightBars; // pixels of the fully drawn distance bars
        bool gauge;
        int brightLevel; // pixels of the fully drawn battery level
    };
    const Expected rows[] = {
        {"receiver, active", 0xFF7FFFD4, 0, false, 0},
        {"handset at 100 % two bars away", 0xFFFFD700, 4 * 6 + 4 * 9, true, 7 * 11},
        {"handset with battery 150 drawn as 0", 0xFFC0C0C0, 0, true, 0},
        {"USB device: no status, silver lamp", 0xFFC0C0C0, 0, false, 0},
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(rows[row].what);
        EXPECT_GT(countColour(shot, cell(row, panel::CihazListe_Status), rows[row].lamp), 40);
        EXPECT_EQ(countColour(shot, cell(row, panel::CihazListe_Mesafe), kSkyBlue),
                  rows[row].brightBars);
        EXPECT_EQ(countColour(shot, cell(row, panel::CihazListe_Pil), kSkyBlue),
                  rows[row].brightLevel);
        EXPECT_EQ(countBluish(shot, cell(row, panel::CihazListe_Pil)) > 0, rows[row].gauge);
        EXPECT_EQ(countBluish(shot, cell(row, panel::CihazListe_Mesafe)) > 0, rows[row].gauge);
    }
    EXPECT_EQ(grid.item(0, panel::CihazListe_Model)->text(), "RX-2");
    EXPECT_EQ(grid.item(3, panel::CihazListe_Device)->text(), "Pen");

    panel::fillDeviceGrid(&grid, {});
    EXPECT_EQ(grid.rowCount(), 0);
    TAyar::SetGlobal(nullptr);
}
