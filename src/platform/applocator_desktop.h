#pragma once
// The Linux AppLocator: running processes first, then the desktop entries of
// the XDG data folders. Declared here for tests.

#include "applocator.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

namespace platform {

class DesktopAppLocator : public AppLocator {
public:
    QString executablePath(const QString &name) override;
    QString desktopEntryPath(const QString &name) override;
    QIcon icon(const QString &name) override;

    // Forgets the desktop entries read so far.
    void reload() { m_indexAge.invalidate(); }

    // The words of an Exec= value as the Desktop Entry rules quote them, and
    // the program it starts (past a leading "env NAME=value").
    static QStringList splitExec(const QString &exec);
    static QString execProgram(const QString &exec);

private:
    struct Entry {
        QString path, name, wmClass, program, icon;
    };
    void loadIndex();
    static bool readEntry(const QString &path, Entry &entry);
    const Entry *findEntry(const QString &name);

    QList<Entry> m_entries;
    QElapsedTimer m_indexAge;
};

} // namespace platform
