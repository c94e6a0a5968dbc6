/*
 * Keeps each added control anchored to its container. add records the control's rectangle along
 * with the container size it was given for. The event filter installed on the container calls
 * apply on every resize, and apply moves or stretches each control by how much the container has
 * grown or shrunk since that reference. place does the arithmetic for one entry, and rectFor asks
 * it for any size without touching a widget.
 */
#include "framework/locks.h"

#include <QEvent>

namespace framework {

LockLayout::LockLayout(QWidget *container, QSize designSize)
    : QObject(container), m_container(container), m_lastSize(designSize)
{
    container->installEventFilter(this);
}

void LockLayout::add(QWidget *w, const QRect &rect, Locks locks)
{
    Entry e;
    e.widget = w;
    e.rect = rect;
    e.refSize = m_lastSize;
    e.locks = locks;
    e.lastSet = rect;
    w->setGeometry(rect);
    m_entries.append(e);
}

QRect LockLayout::place(const Entry &e, QSize size)
{
    // Example: an entry of 10,20 100x30 taken at 286x258 in a container now 306x258 gives dx 20.
    // Locked left and right, its width becomes 120; locked right only, its left edge moves to 30.
    // Widths and heights never go below 0.
    const int dx = size.width() - e.refSize.width();
    const int dy = size.height() - e.refSize.height();
    QRect r = e.rect;
    if (e.locks.right) {
        if (e.locks.left)
            r.setWidth(std::max(0, r.width() + dx));
        else
            r.moveLeft(r.left() + dx);
    }
    if (e.locks.bottom) {
        if (e.locks.top)
            r.setHeight(std::max(0, r.height() + dy));
        else
            r.moveTop(r.top() + dy);
    }
    return r;
}

QRect LockLayout::rectFor(QWidget *w, QSize containerSize) const
{
    for (const Entry &e : m_entries) {
        if (e.widget == w)
            return place(e, containerSize);
    }
    return w ? w->geometry() : QRect();
}

void LockLayout::apply()
{
    // A call made while a pass is running returns at once, so passes never nest.
    if (m_applying)
        return;
    m_applying = true;
    const QSize size = m_container->size();
    for (Entry &e : m_entries) {
        if (!e.widget)
            continue;
        // Moved or resized by code since the last pass: that is its new place.
        if (e.widget->geometry() != e.lastSet) {
            e.rect = e.widget->geometry();
            // The geometry that code set was set while the container still had the previous pass's
            // size, so that size becomes the new reference.
            e.refSize = m_lastSize;
        }
        const QRect r = place(e, size);
        e.lastSet = r;
        if (e.widget->geometry() != r)
            e.widget->setGeometry(r);
    }
    m_lastSize = size;
    m_applying = false;
}

bool LockLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace framework
