#pragma once
// Replacing a file whole or not at all.

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `data` to a new file beside `path`, makes sure it reached the disk
// and renames it over `path`. When anything fails (a full disk, a file size
// limit, a folder that cannot be written) the old file stays as it was, byte
// for byte, and *why gets the system's reason.
bool saveFileWhole(const QString &path, const QByteArray &data, QString *why = nullptr);

} // namespace platform
