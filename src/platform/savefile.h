#pragma once
// Replacing a file whole or not at all, and the lock that keeps the processes
// replacing one file from interleaving.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

// Writes `data` to a new file beside `path`, makes sure it reached the disk
// and renames it over `path`. When anything fails (a full disk, a file size
// limit, a folder that cannot be written, a file the program's user may not
// write) the old file stays as it was, byte for byte, and *why gets the
// reason. A link on the way, `path` itself included, is followed only when the
// program's user or root owns it: another user's link fails the save before
// anything is written.
bool saveFileWhole(const QString &path, const QByteArray &data, QString *why = nullptr);

// Makes the folder at `path` and every missing folder above it, each with
// `mode` less the umask, following links as saveFileWhole does: nothing is
// made through another user's link. True when the folder is there.
bool makeFolders(const QString &path, QString *why = nullptr, mode_t mode = 0777);

// Removes the file at `path`, the links of its folders followed as
// saveFileWhole follows them; a link at `path` itself is removed, not
// followed. A file or folder that is not there is no failure.
bool removeFile(const QString &path, QString *why = nullptr);

// An exclusive lock (flock) on the file at `lockPath`, made when missing (its
// path followed as saveFileWhole follows one), held for the object's life; the
// constructor waits at most `waitMs` while another process holds it. A file replaced by rename cannot carry the lock itself (a waiter would
// get the old file's lock), so the lock is a file beside it that stays in
// place. The kernel lets the lock go when its holder ends, however it ends.
class FileLock {
public:
    static constexpr int kWaitMs = 2000;
    explicit FileLock(const QString &lockPath, int waitMs = kWaitMs);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return m_fd >= 0; }
    // Why the lock could not be had.
    const QString &why() const { return m_why; }

private:
    int m_fd = -1;
    QString m_why;
};

} // namespace platform
