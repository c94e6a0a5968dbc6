/*
 * Opens the path without blocking, checks through fstat on the opened descriptor that it is a
 * regular file no larger than maxBytes, then reads it whole. The buffer grows by doubling but
 * never past maxBytes + 1 bytes, so a file that grew beyond the bound is reported Unusable rather
 * than cut short; the descriptor is closed on every path.
 */
#include "platform/readfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason()
{
    // strerror reads errno, so callers take the reason before close can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead r;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // No such file is not an error: the default outcome Missing comes back with no reason.
        if (errno == ENOENT)
            return r;
        r.outcome = FileRead::Outcome::Failed;
        r.why = systemReason();
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.outcome = FileRead::Outcome::Unusable;
        r.why = QStringLiteral("ce n'est pas un fichier ordinaire");
        return r;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        r.outcome = FileRead::Outcome::Unusable;
        r.why = QStringLiteral("fichier trop grand");
        return r;
    }
    // Room for the size fstat gave and one byte more, which tells a file that
    // grew since; a growing file gets more room, never past the bound.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                break;
            // With size 100 and bound 1000, the buffer grows 101, 202, 404, 808, then 1001.
            bytes.resize(qsizetype(std::min<qint64>(got * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.outcome = FileRead::Outcome::Failed;
            r.why = systemReason();
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes) {
        r.outcome = FileRead::Outcome::Unusable;
        r.why = QStringLiteral("fichier trop grand");
        return r;
    }
    bytes.truncate(qsizetype(got));
    r.outcome = FileRead::Outcome::Read;
    r.bytes = std::move(bytes);
    return r;
}

} // namespace platform
