#pragma once
// The refresh "thread": its body runs as a queued call on the main thread, so it
// may touch windows. A Start while a run is pending or running is merged into it.

#include <QObject>
#include <functional>

namespace framework {

class CoopThread : public QObject {
    Q_OBJECT
public:
    enum class State { NotRunning, Running };

    explicit CoopThread(QObject *parent = nullptr);

    void Start();
    State ThreadState() const { return m_pending || m_running ? State::Running : State::NotRunning; }

    std::function<void()> run;

private:
    void execute();
    bool m_pending = false;
    bool m_running = false;
};

} // namespace framework
