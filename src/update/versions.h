#pragma once
// Dotted version texts and the program's own version.

#include <QString>

namespace update {

// The version this program is.
inline const QString kOwnVersion = QStringLiteral("1.1.3");

// 1 when first names the later version, -1 when second does, 0 when both name
// the same one. Parts are cut at every full stop and compared as whole numbers,
// a missing part counting as 0. A part that is not plain digits reads as the
// number its leading digits make ("3b" is 3, "beta" and "" are 0); numbers
// beyond the 64-bit range are held at its ends. Never fails.
int CompareVersions(const QString &first, const QString &second);

// The number a single part stands for, as CompareVersions reads it.
qint64 VersionPartNumber(const QString &part);

} // namespace update
