#pragma once
// One window per class, reached by class name. instance() creates the window on
// first use (hidden), publishes it, then runs its opening handler, so calls made
// while it opens reach the window being opened. existing() never creates one:
// use it wherever a question is asked of a window that may not be open.
// Windows are destroyed when closed (WA_DeleteOnClose), which clears the entry.

#include <QPointer>
#include <QWidget>

namespace framework {

template <class T>
class SingleWindow {
public:
    static T *instance()
    {
        if (!s_window) {
            T *w = new T();
            w->setAttribute(Qt::WA_DeleteOnClose);
            s_window = w;
            w->Event_Opening();
        }
        return s_window.data();
    }
    static T *existing() { return s_window.data(); }

private:
    static inline QPointer<T> s_window;
};

} // namespace framework
