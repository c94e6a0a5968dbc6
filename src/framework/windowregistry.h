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
        if (!existing()) {
            T *w = new T();
            w->setAttribute(Qt::WA_DeleteOnClose);
            s_window = w;
            w->Event_Opening();
        }
        return s_window.data();
    }
    // A closed window waits for its deferred delete; Qt clears WA_DeleteOnClose
    // as it closes, so such a window no longer counts as open.
    static T *existing()
    {
        T *w = s_window.data();
        return w && w->testAttribute(Qt::WA_DeleteOnClose) ? w : nullptr;
    }

private:
    static inline QPointer<T> s_window;
};

} // namespace framework
