#include "platform/savefile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool saveFileWhole(const QString &path, const QByteArray &data, QString *why)
{
    QSaveFile file(path);
    // Unbuffered, so a write the file system refuses fails here: commit() does
    // not report a failed flush of its own buffer, and would rename a cut file
    // over the old one.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString reason;
    for (qint64 done = 0; ok && done < data.size();) {
        // A short write is followed by one more, which names the cause.
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        ok = n > 0;
        done += n;
    }
    // Space some file systems allot only now (network, delayed allocation).
    if (ok && ::fsync(file.handle()) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    if (ok && file.commit())
        return true;
    if (reason.isEmpty())
        reason = file.errorString();
    file.cancelWriting();
    if (why)
        *why = reason;
    return false;
}

FileLock::FileLock(const QString &lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    // Never blocks opening (a FIFO put there); only flock waits.
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_why = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets the lock go
}

} // namespace platform
