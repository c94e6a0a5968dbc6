#pragma once
// The footer summary under the list and the hidden performance-gain text,
// computed from the rows shown and the CPU table.

#include <QHash>
#include <QList>
#include <QString>

namespace framework {
class ListBox;
}

namespace monitor {

struct RowCells {
    QString name;   // column 0
    QString state;  // column 1 (hidden State column)
    QString impact; // column 2
};

QList<RowCells> ReadRows(const framework::ListBox *list);

// "7 apps · 2 paused · Speed improved by 12.7%": the rows, the paused ones,
// and the CPU the table still holds under the paused ones' names.
QString FooterSummary(const QList<RowCells> &rows, const QHash<QString, QString> &cpus);

// The footer a batch pass ends with: paused rows counted by their Impact cell.
QString BatchFooterSummary(const QList<RowCells> &rows);

// The search footer: like FooterSummary, but "No app with this name." for no
// row, a whole figure from 1 up and no wording below 0.5.
QString SearchFooterSummary(const QList<RowCells> &rows, const QHash<QString, QString> &cpus);

// The hidden gain label: the paused rows' pause-time CPU texts added up.
QString CPUGainText(const QList<RowCells> &rows, const QHash<QString, QString> &cpus);

} // namespace monitor
