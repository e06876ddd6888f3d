#pragma once

// The story list's grid: a model over the editor's stories (TAkis) that stores no text of its
// own, the delegate that paints every cell from the story (page or number, title, the engine's
// active story as a band, stories in the editor's view in their own colour), and the table view
// that starts a story's drag from its number column. Main thread.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class TAkis;
struct TAkisHaber;

namespace studio {

class StoryListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { HaberListe_Sira = 0, HaberListe_Baslik = 1 };

    explicit StoryListModel(QObject *parent = nullptr);

    // The stories shown; the model follows the list it is given (rebuilt through reset()).
    void setAkis(TAkis *akis);
    TAkis *akis() const { return m_akis; }
    // Story Row, or null outside the list.
    const TAkisHaber *story(int row) const;
    // The stories changed as a whole.
    void reset();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // The texts the cells show, for accessibility and the delegate.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TAkis *m_akis = nullptr;
};

// HaberListeDrawColumnCell.
class StoryListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit StoryListDelegate(const StoryListModel *model, QObject *parent = nullptr);

    // The engine's state as the band needs it: connected, and the code of its active story.
    std::function<bool()> connected;
    std::function<QString()> activeStory;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Colours (alpha, red, green, blue).
    static constexpr QRgb kGridBackground = 0xFF1E1E1E;
    static constexpr QRgb kNumberBackground = 0xFF2F4F4F; // drawn at 33 % opacity
    static constexpr QRgb kActiveBand = 0xFFFF6347;
    static constexpr QRgb kPageText = 0xFFFFFFFF;
    static constexpr QRgb kRowNumberText = 0xFFA9A9A9;
    static constexpr QRgb kTitleInView = 0xFF7FFFD4;
    static constexpr QRgb kTitleText = 0xFFFFFFFF;

private:
    const StoryListModel *m_model;
};

// The grid: row selection, row lines, no header. A press in the number column followed by a move
// of the drag distance starts the story's drag; the drag events go to the owner's handlers.
class StoryGrid : public QTableView
{
    Q_OBJECT

public:
    explicit StoryGrid(QWidget *parent = nullptr);

    std::function<void(int row)> startDrag; // HaberListeCellClick in the number column
    std::function<bool(QDragMoveEvent *)> dragOver;
    std::function<void(QDropEvent *)> dragDrop;
    std::function<void()> dragEnd;

    // The style's own drawing of each cell (selection and hover highlight) under the stories'
    // painting; off, the cells show the stories' painting alone. Setting it repaints the grid.
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on);

    // The grid's top row and the number of whole rows in view.
    int topRow() const;
    int visibleRows() const;
    void setTopRow(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPoint m_pressAt;
    int m_pressRow = -1;
    bool m_defaultDrawing = true;
};

} // namespace studio
