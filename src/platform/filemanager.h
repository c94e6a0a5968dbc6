#pragma once
// Shows a file in the desktop's file manager.

#include <QString>

namespace platform {

class FileManager {
public:
    virtual ~FileManager() = default;

    static FileManager &instance();
    static void setInstance(FileManager *manager); // nullptr restores the real one

    // Shows path selected in the file manager (org.freedesktop.FileManager1
    // ShowItems over the session bus), else opens its containing folder. The
    // path is passed as data, never through a shell. Returns at once: when the
    // file manager refuses or gives no answer within 5 s, the folder opens
    // then. False when path is empty, or when there is no session bus and the
    // folder did not open.
    virtual bool reveal(const QString &path) = 0;
};

} // namespace platform
