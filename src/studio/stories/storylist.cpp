/*
 * Shows the stories as a two-column grid and turns mouse input into a story drag. The view asks
 * the model for row counts, and the delegate paints each cell straight from the story object
 * rather than from the model's texts. The grid recognises the start of a drag and passes what
 * follows to handlers set by its owner. Nothing here observes the story list, so a change to it
 * must be followed by the model's reset().
 */
#include "storylist.h"

#include <newsroom/TAkis.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace studio {

StoryListModel::StoryListModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void StoryListModel::setAkis(TAkis *akis)
{
    beginResetModel();
    m_akis = akis;
    endResetModel();
}

const TAkisHaber *StoryListModel::story(int row) const
{
    if (!m_akis || row < 0 || row >= m_akis->Haberler.size())
        return nullptr;
    return m_akis->Haberler.at(row);
}

void StoryListModel::reset()
{
    // Views ask for the counts again and lose their selection; a caller that wants it kept must
    // save the row first.
    beginResetModel();
    endResetModel();
}

int StoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_akis ? 0 : int(m_akis->Haberler.size());
}

int StoryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant StoryListModel::data(const QModelIndex &index, int role) const
{
    const TAkisHaber *s = story(index.row());
    if (!s || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // A story without a page shows its place instead: row 2 reads "3".
    if (index.column() == HaberListe_Sira)
        return s->Sayfa.isEmpty() ? QString::number(index.row() + 1) : s->Sayfa;
    return s->Baslik;
}

Qt::ItemFlags StoryListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

StoryListDelegate::StoryListDelegate(const StoryListModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{ }

void StoryListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const TAkisHaber *s = m_model->story(index.row());
    if (!s)
        return;
    // With the grid's default drawing the selection shows as the style paints it. Without it
    // the cell is cleared of what the view drew under it (the row's selection) and shows the
    // story's painting alone. The cell's own text is drawn below in either case.
    const auto *grid = qobject_cast<const StoryGrid *>(option.widget);
    if (!grid || grid->defaultDrawing()) {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // The style draws the background and highlight only; the text is painted further down and
        // would otherwise appear twice.
        base.text.clear();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
    } else {
        painter->fillRect(option.rect, QColor::fromRgba(kGridBackground));
    }

    const bool number = index.column() == StoryListModel::HaberListe_Sira;
    painter->save();
    if (number) {
        painter->setOpacity(0.33);
        painter->fillRect(option.rect, QColor::fromRgba(kNumberBackground));
        // Full opacity must be back before the band and the text, which share this painter.
        painter->setOpacity(1.0);
    }
    // Both handlers may be unset, and a story with an empty code never counts as active. The band
    // goes over the background but under the text.
    if (connected && activeStory && !s->Kod.isEmpty() && connected() && s->Kod == activeStory())
        painter->fillRect(option.rect.adjusted(-3, -3, 3, 3), QColor::fromRgba(kActiveBand));
    painter->setFont(option.font);
    if (number) {
        const bool page = !s->Sayfa.isEmpty();
        painter->setPen(QColor::fromRgba(page ? kPageText : kRowNumberText));
        painter->drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine,
                          page ? s->Sayfa : QString::number(index.row() + 1));
    } else {
        painter->setPen(QColor::fromRgba(s->NesneGorunuyor ? kTitleInView : kTitleText));
        // Eliding uses the same inset width as the drawing: a 200 pixel cell leaves 194 for the
        // title.
        const QRect text = option.rect.adjusted(4, 0, -2, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(s->Baslik, Qt::ElideRight, text.width()));
    }
    painter->restore();
}

StoryGrid::StoryGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    // With this mode the scroll bar's value is a row number, on which topRow() and setTopRow()
    // depend.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab and Shift+Tab leave the list; the arrow keys move between its rows.
    setTabKeyNavigation(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void StoryGrid::setDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    viewport()->update();
}

int StoryGrid::topRow() const
{
    return verticalScrollBar()->value();
}

int StoryGrid::visibleRows() const
{
    // An empty grid has no row 0 to measure, so the default height stands in. A partly shown row
    // is not counted: 310 pixels with rows of 30 give 10.
    const int h = rowHeight(0) > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
    return qMax(1, viewport()->height() / qMax(1, h));
}

void StoryGrid::setTopRow(int row)
{
    // The scroll range follows the row count at once, not at the next layout.
    updateGeometries();
    // The scroll bar clamps the value, so -1 or a row past the end needs no check by the caller.
    verticalScrollBar()->setValue(row);
}

void StoryGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Each press sets this anew; a press elsewhere or with another button leaves -1, and no drag
    // can start.
    m_pressRow = event->button() == Qt::LeftButton && index.isValid()
            && index.column() == StoryListModel::HaberListe_Sira
        ? index.row()
        : -1;
    m_pressAt = event->position().toPoint();
}

void StoryGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressRow >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength()
            >= QApplication::startDragDistance()) {
        const int row = m_pressRow;
        // Cleared before the handler runs, so one press starts at most one drag even if moves
        // arrive during it.
        m_pressRow = -1;
        if (startDrag)
            startDrag(row);
        return;
    }
    // Rows are picked by pressing; a plain move drags no selection along.
    if (!(event->buttons() & Qt::LeftButton))
        QTableView::mouseMoveEvent(event);
}

void StoryGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void StoryGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this || !dragOver || !dragOver(event))
        event->ignore();
}

void StoryGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (dragEnd)
        dragEnd();
    event->accept();
}

void StoryGrid::dropEvent(QDropEvent *event)
{
    // Only this grid's own drags count. The base class is not called, so the model is never asked
    // to take dropped data.
    if (event->source() != this || !dragDrop) {
        event->ignore();
        return;
    }
    dragDrop(event);
}

} // namespace studio
