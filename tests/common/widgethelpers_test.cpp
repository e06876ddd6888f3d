/*
 * Checks the small helpers for combo boxes, table grids and placing a window on a display. The
 * grid tests turn lists of strings into a QTableWidget, run one helper on it and read the cells
 * back as lists for comparison.
 */
#include <common/widgethelpers.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Builds a three-column table without a parent, so the caller owns it. Cells beyond a short row
// get no item.
QTableWidget *grid(const QList<QStringList> &rows)
{
    auto *table = new QTableWidget(int(rows.size()), 3);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
    return table;
}

QList<QStringList> cells(const QTableWidget &table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        // A cell without an item reads as empty text, the same as an item with empty text.
        for (int c = 0; c < table.columnCount(); ++c)
            row << (table.item(r, c) ? table.item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

} // namespace

TEST(ComboHelpers, SelectByTextIgnoringCase)
{
    QComboBox combo;
    combo.addItems({"Local", "Studio A", "Studio B"});
    combo.setCurrentIndex(-1);
    EXPECT_EQ(ComboSelectedText(&combo), "");
    ComboSelectText(&combo, "studio b");
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(ComboSelectedText(&combo), "Studio B");
    // A text that is only the beginning of two entries matches neither, and a failed search clears
    // the selection.
    ComboSelectText(&combo, "Studio");
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(ComboSelectedText(&combo), "");
}

TEST(GridHelpers, RemoveEmptyRowsByColumns)
{
    // A row goes when the counted columns hold nothing but blanks; an empty column list counts
    // every column. The row with "x" in column 2 therefore stays for {} and {0, 2} but goes for
    // {0}.
    const struct
    {
        const char *what;
        TBaytDizi columns;
        QList<QStringList> expected;
    } cases[] = {
        {"any column counts", {}, {{"a", "", ""}, {"  ", "", "x"}}},
        {"only column 0 counts", {0}, {{"a", "", ""}}},
        {"columns 0 and 2 count", {0, 2}, {{"a", "", ""}, {"  ", "", "x"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QTableWidget> table(
            grid({{"a", "", ""}, {"", " ", ""}, {"  ", "", "x"}, {"", "", ""}}));
        GridRemoveEmptyRows(table.get(), c.columns);
        EXPECT_EQ(cells(*table), c.expected);
    }
}

TEST(GridHelpers, DeleteRowOnlyWhenItExists)
{
    std::unique_ptr<QTableWidget> table(grid({{"1", "", ""}, {"2", "", ""}, {"3", "", ""}}));
    // Valid rows are 0 to 2, so 3 is the first index past the end.
    GridDeleteRow(table.get(), 3);
    GridDeleteRow(table.get(), -1);
    EXPECT_EQ(table->rowCount(), 3);
    GridDeleteRow(table.get(), 1);
    EXPECT_EQ(cells(*table), (QList<QStringList> {{"1", "", ""}, {"3", "", ""}}));
}

TEST(PlaceFormOnDisplay, FillsTheWorkAreaOrReportsAMissingDisplay)
{
    QWidget form;
    ASSERT_TRUE(PlaceFormOnDisplay(&form, 0));
    EXPECT_EQ(form.geometry(), QGuiApplication::screens().at(0)->availableGeometry());
    form.setGeometry(1, 2, 30, 40);
    // The number of screens is the first index without a display.
    const auto placed = PlaceFormOnDisplay(&form, int(QGuiApplication::screens().size()));
    ASSERT_FALSE(placed);
    // A failed placement must leave the window where it was.
    EXPECT_EQ(form.geometry(), QRect(1, 2, 30, 40));
}
