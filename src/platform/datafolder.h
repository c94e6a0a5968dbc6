#pragma once
// The program's folder in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share): "Quolvex".

#include <QString>

namespace platform {

// The path of the folder, whether or not it exists. Empty when the data
// location is unknown.
QString dataFolderPath();

// Creates the folder when it is missing. Returns its path, or an empty path with
// *error set when it cannot be had.
QString ensureDataFolder(QString *error = nullptr);

} // namespace platform
