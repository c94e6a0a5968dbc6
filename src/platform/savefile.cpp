#include "platform/savefile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor closed with the object.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor over: the object no longer closes it.
    int take() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The program's own links, and root's (the system's layout, /home -> var/home),
// are followed; a link another user owns may point anywhere that user chose,
// which a program run as root would then write.
bool trustedLinkOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// What a walk does with the path's last part.
enum class LastPart {
    Followed, // the name of a file to write: a trusted link there is followed
    Kept, // a name to remove: a link there is the thing removed, never followed
    Folder, // a folder: made when missing, as is every missing folder above it
};

// Where a file is saved: the open folder that holds it and its name there.
// Every link on the way, the file's own included, is followed only when
// trusted, and each step opens what it checked, so nothing can be swapped in
// between. For LastPart::Folder, `folder` ends as the folder itself, and the
// missing folders are made with `mode` (less the umask) and walked on from
// there. For LastPart::Kept, a missing folder on the way leaves `name` empty:
// there is nothing to remove.
bool resolvePlace(const QString &path, LastPart lastPart, Fd &folder, QByteArray &name, QString *why,
                  mode_t mode = 0777)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QByteArray encoded = QFile::encodeName(path);
    std::deque<QByteArray> todo;
    for (const QByteArray &part : encoded.split('/'))
        if (!part.isEmpty())
            todo.push_back(part);
    if (todo.empty() && lastPart != LastPart::Folder)
        return fail(systemReason(EISDIR));
    folder.reset(::open(encoded.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return fail(systemReason(errno));
    // The path as walked, for the message.
    QByteArray walked = encoded.startsWith('/') ? "/" : "";
    int links = 0;
    while (!todo.empty()) {
        const QByteArray part = todo.front();
        todo.pop_front();
        const bool last = todo.empty();
        if (part == "." && !last)
            continue;
        if (last && lastPart == LastPart::Kept) {
            name = part;
            return true;
        }
        Fd step(::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (step.get() < 0 && errno == ENOENT && lastPart == LastPart::Folder) {
            // Whatever stands there once made (another process may have
            // been first) goes through the same checks as the rest.
            if (::mkdirat(folder.get(), part.constData(), mode) != 0 && errno != EEXIST)
                return fail(systemReason(errno));
            step.reset(::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (step.get() < 0) {
            if (errno == ENOENT && last && lastPart == LastPart::Followed) {
                name = part;
                return true;
            }
            if (errno == ENOENT && lastPart == LastPart::Kept) {
                name.clear();
                return true;
            }
            return fail(systemReason(errno));
        }
        struct stat st {};
        if (::fstat(step.get(), &st) != 0)
            return fail(systemReason(errno));
        if (S_ISLNK(st.st_mode)) {
            if (!trustedLinkOwner(st.st_uid))
                return fail(QStringLiteral("%1 is a link owned by another user").arg(QFile::decodeName(walked + part)));
            if (++links > 40)
                return fail(systemReason(ELOOP));
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(step.get(), "", target, sizeof target);
            if (n <= 0 || n == ssize_t(sizeof target))
                return fail(systemReason(n < 0 ? errno : ENAMETOOLONG));
            const QByteArray text(target, n);
            const QList<QByteArray> parts = text.split('/');
            for (auto it = parts.crbegin(); it != parts.crend(); ++it)
                if (!it->isEmpty())
                    todo.push_front(*it);
            if (text.startsWith('/')) {
                walked = "/";
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (folder.get() < 0)
                    return fail(systemReason(errno));
            }
            if (todo.empty()) // a link to "/"
                return lastPart == LastPart::Folder || fail(systemReason(EISDIR));
            continue;
        }
        if (last && lastPart == LastPart::Followed) {
            name = part;
            return true;
        }
        if (!S_ISDIR(st.st_mode))
            return fail(systemReason(ENOTDIR));
        walked += part + '/';
        folder.reset(step.take());
    }
    return lastPart == LastPart::Folder || fail(systemReason(EISDIR));
}

} // namespace

bool saveFileWhole(const QString &path, const QByteArray &data, QString *why)
{
    Fd folder;
    QByteArray name;
    if (!resolvePlace(path, LastPart::Followed, folder, name, why))
        return false;

    // The rename would replace a file its owner made read-only to keep it:
    // only a user who may write the file replaces it (root may write any).
    if (::faccessat(folder.get(), name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT) {
        if (why)
            *why = errno == EACCES || errno == EPERM ? QStringLiteral("Existing file %1 is not writable").arg(path)
                                                     : systemReason(errno);
        return false;
    }
    // The new file takes the old one's permissions, else the umask's.
    struct stat old {};
    const bool hadFile = ::fstatat(folder.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    QByteArray temp;
    Fd file;
    for (int tries = 0; file.get() < 0 && tries < 100; ++tries) {
        temp = name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        file.reset(::openat(folder.get(), temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.get() < 0 && errno != EEXIST)
            break;
    }
    if (file.get() < 0) {
        if (why)
            *why = systemReason(errno);
        return false;
    }
    int error = 0;
    if (hadFile && ::fchmod(file.get(), old.st_mode & 07777) != 0)
        error = errno;
    for (qint64 done = 0; !error && done < data.size();) {
        const ssize_t n = ::write(file.get(), data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else
            done += n;
    }
    // Space some file systems allot only now (network, delayed allocation).
    if (!error && ::fsync(file.get()) != 0)
        error = errno;
    // A rename replaces whatever stands at the name, a link included: it never
    // writes through one.
    if (!error && ::renameat(folder.get(), temp.constData(), folder.get(), name.constData()) != 0)
        error = errno;
    if (!error)
        return true;
    ::unlinkat(folder.get(), temp.constData(), 0);
    if (why)
        *why = systemReason(error);
    return false;
}

bool makeFolders(const QString &path, QString *why, mode_t mode)
{
    Fd folder;
    QByteArray name;
    return resolvePlace(path, LastPart::Folder, folder, name, why, mode);
}

bool removeFile(const QString &path, QString *why)
{
    Fd folder;
    QByteArray name;
    if (!resolvePlace(path, LastPart::Kept, folder, name, why))
        return false;
    if (name.isEmpty() || ::unlinkat(folder.get(), name.constData(), 0) == 0 || errno == ENOENT)
        return true;
    if (why)
        *why = systemReason(errno);
    return false;
}

FileLock::FileLock(const QString &lockPath, int waitMs)
{
    Fd folder;
    QByteArray name;
    if (!resolvePlace(lockPath, LastPart::Followed, folder, name, &m_why))
        return;
    // Never blocks opening (a FIFO put there); only the lock waits.
    Fd fd(::openat(folder.get(), name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600));
    if (fd.get() < 0) {
        m_why = systemReason(errno);
        return;
    }
    // Another save holds the lock for a moment; one that holds it longer (a
    // stopped instance, a lock taken by hand) must not hold the caller's
    // window, so the wait is bounded, in short sleeps.
    QElapsedTimer waited;
    waited.start();
    for (qint64 stepMs = 1;; stepMs = std::min<qint64>(stepMs * 2, 50)) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd.take();
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_why = systemReason(errno);
            return;
        }
        const qint64 left = waitMs - waited.elapsed();
        if (left <= 0) {
            m_why = QStringLiteral("%1 is held by another process").arg(lockPath);
            return;
        }
        const qint64 ms = std::min(stepMs, left);
        const timespec pause{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets the lock go
}

} // namespace platform
