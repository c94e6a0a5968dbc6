#pragma once
// An X server of the test's own (Xvfb), for a window manager or programs that
// must not change what the other X tests on the shared display see. start()
// returns once the server accepts clients: Xvfb writes its display number on
// a pipe when it is ready.

#include <QByteArray>

#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
    ~PrivateDisplay() { stop(); }

    // Its name (":N") once started, else empty.
    QByteArray name() const { return m_name; }

    // display: a name (":N") to take again, as a server that comes back
    // would; by default a free one.
    bool start(const char *screen = "1280x1024x24", const QByteArray &display = {})
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // Made before the fork: the child of a process with threads only
        // execs.
        const QByteArray fd = QByteArray::number(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // The server goes with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            // -noreset: a server that resets when its last client leaves
            // refuses the clients that connect meanwhile.
            if (display.isEmpty())
                execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset", static_cast<char *>(nullptr));
            else
                execlp("Xvfb", "Xvfb", display.constData(), "-displayfd", fd.constData(), "-screen", "0", screen,
                       "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        if (m_pid < 0) {
            ::close(fds[0]);
            return false;
        }
        // Until the number arrives or the server ends (end of file).
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, -1) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        ::close(fds[0]);
        if (number.isEmpty()) {
            stop();
            return false;
        }
        m_name = ":" + number;
        return true;
    }

    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
        m_name.clear();
    }

private:
    pid_t m_pid = 0;
    QByteArray m_name;
};

} // namespace testsupport
