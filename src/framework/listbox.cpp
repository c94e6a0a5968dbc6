/*
 * A table list whose cells are painted through optional hooks on the list, with a default look
 * when no hook paints. HookDelegate paints each cell in two layers, background then text, each
 * either by a hook that answers true or by the default; the name column's default text goes
 * through DisplayName and every default text through the colour emoji drawing. ListBox wraps
 * QTableWidget with row-based calls that ignore out-of-range rows and columns, and it records the
 * last inserted row in m_lastAdded.
 */
#include "framework/listbox.h"

#include "framework/displayname.h"
#include "framework/emojitext.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace framework {

namespace {
class HookDelegate : public QStyledItemDelegate {
public:
    explicit HookDelegate(ListBox *list) : QStyledItemDelegate(list), m_list(list) {}

    // Background hook or default background, then text hook or default text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The selection state goes to the hooks and picks the text colour.
        const bool selected = opt.state & QStyle::State_Selected;
        const QWidget *w = opt.widget;
        // Without a widget there is no style, so no default background is drawn.
        QStyle *style = w ? w->style() : nullptr;

        bool painted = false;
        if (m_list->paintCellBackground) {
            // Saved and restored around each hook so a hook's pen, font or clip does not leak into
            // the next layer or cell.
            painter->save();
            painted = m_list->paintCellBackground(painter, index.row(), index.column(), opt.rect, selected);
            painter->restore();
        }
        if (!painted && style) {
            // The style draws only the panel: text and icon are cleared so the text layer alone
            // writes the text.
            QStyleOptionViewItem panel(opt);
            panel.text.clear();
            panel.icon = QIcon();
            style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, w);
        }
        // Reset so the text layer decides on its own, whatever the background layer did.
        painted = false;
        if (m_list->paintCellText) {
            painter->save();
            painted = m_list->paintCellText(painter, index.row(), index.column(), opt.rect, selected);
            painter->restore();
        }
        if (!painted) {
            painter->save();
            painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            // Four pixels of room on each side of the default text.
            const QRect r = opt.rect.adjusted(4, 0, -4, 0);
            // From the model: the style option already shows a newline as a
            // line separator, which would then escape as one.
            const QString text = index.column() == m_list->NameColumn()
                                     ? DisplayName(index.data(Qt::DisplayRole).toString())
                                     : opt.text;
            drawColourEmojiText(*painter, r, Qt::AlignVCenter | Qt::AlignLeft, text);
            painter->restore();
        }
    }

private:
    ListBox *m_list;
};
} // namespace

ListBox::ListBox(QWidget *parent) : QTableWidget(parent)
{
    // The list is the delegate's parent, so the delegate lives as long as the list.
    setItemDelegate(new HookDelegate(this));
    // Clicks select whole rows and cells are never edited in place.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows keep the height set by SetDefaultRowHeight; the user cannot resize them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // Per-item scrolling makes the scroll bar value the index of the top visible row, which
    // ScrollPosition and SetScrollPosition rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Relays Qt's selection signal as the list's own SelectionChanged.
    connect(this, &QTableWidget::itemSelectionChanged, this, &ListBox::SelectionChanged);
}

void ListBox::SetColumnCount(int n)
{
    setColumnCount(n);
}

void ListBox::SetHeaders(const QStringList &headers)
{
    // Only grows the column count to fit the headers; it never removes columns.
    if (columnCount() < headers.size())
        setColumnCount(headers.size());
    setHorizontalHeaderLabels(headers);
}

void ListBox::SetColumnWidths(const QList<int> &widths)
{
    // Widths beyond the column count are ignored.
    for (int i = 0; i < widths.size() && i < columnCount(); ++i)
        setColumnWidth(i, widths[i]);
}

void ListBox::SetDefaultRowHeight(int px)
{
    // Lowering the minimum first lets a default height smaller than the header's minimum section
    // size take effect.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(px);
}

void ListBox::AddRow(const QStringList &cells)
{
    InsertRow(rowCount(), cells);
}

void ListBox::InsertRow(int row, const QStringList &cells)
{
    insertRow(row);
    // Every column gets an item, empty where cells runs out; cells beyond the column count are
    // dropped.
    for (int c = 0; c < columnCount(); ++c)
        setItem(row, c, new QTableWidgetItem(c < cells.size() ? cells[c] : QString()));
    // Records the row just inserted; rows shifted by later inserts or removals are not tracked.
    m_lastAdded = row;
}

void ListBox::RemoveRowAt(int row)
{
    if (row >= 0 && row < rowCount())
        removeRow(row);
}

void ListBox::RemoveAllRows()
{
    // Clearing all rows also forgets the last added row.
    setRowCount(0);
    m_lastAdded = -1;
}

QString ListBox::CellTextAt(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    // A cell without an item reads as an empty text.
    return it ? it->text() : QString();
}

void ListBox::SetCellTextAt(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // A missing item is created, so a cell outside the filled range can still be written.
    if (QTableWidgetItem *it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

int ListBox::SelectedRowIndex() const
{
    const QList<int> rows = SelectedRows();
    // The lowest selected row, since SelectedRows is sorted; -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.first();
}

void ListBox::SetSelectedRowIndex(int row)
{
    // Any out-of-range row, -1 included, clears the selection.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex idx = model()->index(row, 0);
    // Makes the row current as well and replaces the whole selection with it.
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::RowSelectedAt(int row) const
{
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::SetRowSelectedAt(int row, bool selected)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex idx = model()->index(row, 0);
    // Only this row changes; the other rows keep their selection.
    selectionModel()->select(idx, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                      | QItemSelectionModel::Rows);
}

int ListBox::SelectedRowCount() const
{
    return SelectedRows().size();
}

QList<int> ListBox::SelectedRows() const
{
    QList<int> rows;
    // Counts only rows fully selected, which whole-row selection always gives.
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // Sorted because the selection model lists rows in the order they were selected.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ListBox::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void ListBox::SetScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

} // namespace framework
