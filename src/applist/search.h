#pragma once
// The search over the running applications.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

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

} // namespace applist
