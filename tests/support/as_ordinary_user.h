#pragma once
// Work done as an ordinary user wherever the tests run: root may write any
// file, so where the suite runs as root the work runs in a child that drops to
// another user.

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// This user, or nobody for root. The files the work touches belong to them.
inline uid_t ordinaryUid()
{
    return ::geteuid() == 0 ? uid_t(65534) : ::geteuid();
}
inline gid_t ordinaryGid()
{
    return ::geteuid() == 0 ? gid_t(65534) : ::getegid();
}

// What `work` returned, run as ordinaryUid(): here for an ordinary user; for
// root in a forked child that drops to that user and its group alone and
// hands the bytes back through a pipe. The child runs `work` and nothing else,
// and ends without the process's exit handlers.
template <class Work>
QByteArray asOrdinaryUser(Work work)
{
    if (::geteuid() != 0)
        return work();
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "<no child>";
    }
    if (child == 0) {
        ::close(channel[0]);
        const uid_t uid = ordinaryUid();
        const gid_t gid = ordinaryGid();
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0
                             && ::setresuid(uid, uid, uid) == 0 && ::geteuid() == uid;
        const QByteArray out = dropped ? QByteArray(work()) : QByteArray("<still root>");
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(channel[1], out.constData() + done, size_t(out.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray got;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? got : QByteArray("<child ended abnormally>");
}

} // namespace testsupport
