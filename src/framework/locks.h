#pragma once
// Control locks (anchoring): each control keeps its design rectangle relative to
// its container, and its locked edges keep their distance to the same edges of
// the container when the container is resized. An edge pair locked on both sides
// stretches; a control locked only right (or bottom) moves; one locked on neither
// side of an axis keeps its place on that axis.
//
// Code that moves or resizes a control directly is respected: the next layout
// pass takes the control's current rectangle as its new reference.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace framework {

struct Locks {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
};

class LockLayout : public QObject {
    Q_OBJECT
public:
    // designSize: the container's size the rectangles are given for.
    LockLayout(QWidget *container, QSize designSize);

    // Places w at rect (container coordinates, design size) and keeps it locked.
    void add(QWidget *w, const QRect &rect, Locks locks);
    // Lays the controls out for the container's current size.
    void apply();
    // The rectangle the layout gives w for a container of the given size.
    QRect rectFor(QWidget *w, QSize containerSize) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect rect;     // at reference size
        QSize refSize;  // container size the rect was taken at
        Locks locks;
        QRect lastSet;  // what the layout last gave the widget
    };
    static QRect place(const Entry &e, QSize size);

    QWidget *m_container;
    QSize m_lastSize;
    QList<Entry> m_entries;
    bool m_applying = false;
};

} // namespace framework
