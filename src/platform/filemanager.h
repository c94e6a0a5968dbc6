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
    // path is passed as data, never through a shell. False when path is empty
    // or neither way worked.
    virtual bool reveal(const QString &path) = 0;
};

} // namespace platform
