#pragma once
// A multi-column list with the operations the windows are written against:
// rows of text cells, row selection by index, scroll position by row, and
// hooks to paint a cell's background and text. Selection changes, from the
// user or from code, raise SelectionChanged synchronously (the windows rely on
// it: selecting a row from code updates the header like a click does).

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

namespace framework {

class ListBox : public QTableWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    int RowCount() const { return rowCount(); }
    int ColumnCount() const { return columnCount(); }
    void SetColumnCount(int n);
    void SetHeaders(const QStringList &headers);
    void SetColumnWidths(const QList<int> &widths);
    void SetDefaultRowHeight(int px);

    void AddRow(const QStringList &cells);
    void InsertRow(int row, const QStringList &cells);
    void RemoveRowAt(int row);
    void RemoveAllRows();
    int LastAddedRowIndex() const { return m_lastAdded; }

    // The column whose cells are application names: its cells keep the exact
    // name and show its display form (framework::DisplayName). -1: none.
    int NameColumn() const { return m_nameColumn; }
    void SetNameColumn(int column) { m_nameColumn = column; }

    QString CellTextAt(int row, int column) const;
    void SetCellTextAt(int row, int column, const QString &text);

    // -1 when no row is selected; else the first selected row.
    int SelectedRowIndex() const;
    // Makes row the only selected row; -1 clears the selection.
    void SetSelectedRowIndex(int row);
    bool RowSelectedAt(int row) const;
    void SetRowSelectedAt(int row, bool selected);
    int SelectedRowCount() const;
    QList<int> SelectedRows() const;

    // Top visible row.
    int ScrollPosition() const;
    void SetScrollPosition(int row);

    // Painting hooks: return true when the hook painted and the default must not.
    using PaintHook = std::function<bool(QPainter *, int row, int column, const QRect &, bool selected)>;
    PaintHook paintCellBackground;
    PaintHook paintCellText;

signals:
    void SelectionChanged();

private:
    int m_lastAdded = -1;
    int m_nameColumn = -1;
};

} // namespace framework
