#pragma once
// The texts an application's state is stored, shown and compared as.

#include "tables/apptables.h"

#include <QString>

namespace appstate {

inline const QString &Active = tables::Active;
inline const QString &Paused = tables::Paused;
// The impact cell of a row before the first real list is shown.
inline const QString LoadingCell = QStringLiteral("⌛ Loading…");

} // namespace appstate
