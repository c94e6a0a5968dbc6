#pragma once
// The texts an application's state is stored, shown and compared as.

#include <QString>

namespace appstate {

inline const QString Active = QStringLiteral("Active");
inline const QString Paused = QStringLiteral("😴 Paused");
// The impact cell of a row before the first real list is shown.
inline const QString LoadingCell = QStringLiteral("⌛ Loading…");

} // namespace appstate
