#include "filemanager.h"

namespace platform {

namespace {

class NoFileManager : public FileManager {
public:
    bool reveal(const QString &) override { return false; }
};

FileManager *g_override = nullptr;

} // namespace

FileManager &FileManager::instance()
{
    if (g_override)
        return *g_override;
    static NoFileManager real;
    return real;
}

void FileManager::setInstance(FileManager *manager)
{
    g_override = manager;
}

} // namespace platform
