#pragma once
// The search over the running applications.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
namespace framework {
class ListBox;
}
namespace tables {
class AppTables;
}

namespace applist {

// The names the search looks through: the last desktop query's names (the
// snapshot), then names of the last threaded refresh it lacks, each kept only
// while the state table knows it.
QStringList SearchCandidates(const QStringList &snapshot, const QStringList &current,
                             const QHash<QString, QString> &states);

// Rows (name, state, impact label) of the candidates that match the search
// text, without the program itself and the excluded applications. A blank
// text matches every candidate.
QList<QStringList> SearchRows(const QStringList &candidates, const QStringList &excluded,
                              const QHash<QString, QString> &states, const QHash<QString, QString> &cpus,
                              const QString &text);

// Gives the list the keyboard focus, unless the user is typing in a text
// field of the list's window (the search field): the next keystroke would
// land in the list.
void FocusListUnlessTyping(QWidget *list);

// The search's rows in place of the list's, the first one selected, or the
// row of previousName when it is among them (scrolled to). Answers that row,
// -1 when it is not there. The selection handler hears of it once, when the
// selection changed.
int ShowSearchRows(framework::ListBox &list, const QList<QStringList> &rows, const QString &previousName);

// The desktop's applications; nullopt, with the permission window shown, when
// they cannot be read.
std::optional<QStringList> RunningAppNamesForSearch();

// The plain name filter: rows (name, state, raw CPU text) of the names holding
// the text, without the program itself and the excluded applications.
QList<QStringList> FilterRows(const QStringList &names, const QStringList &excluded, const tables::AppTables &tables,
                              const QString &text);

} // namespace applist
