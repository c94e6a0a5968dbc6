/*
 * Runs the body as a queued call on the main thread; the two flags make a Start while pending or
 * running do nothing.
 */
#include "framework/coopthread.h"

#include <QMetaObject>

namespace framework {

CoopThread::CoopThread(QObject *parent) : QObject(parent) {}

void CoopThread::Start()
{
    if (m_pending || m_running)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &CoopThread::execute, Qt::QueuedConnection);
}

void CoopThread::execute()
{
    m_pending = false;
    m_running = true;
    struct Done {
        bool &flag;
        // Clears m_running even when run throws, so a later Start is not shut out.
        ~Done() { flag = false; }
    } done{m_running};
    if (run)
        run();
}

} // namespace framework
