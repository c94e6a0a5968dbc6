#pragma once
// A private home for the program's data and settings, and its web requests kept
// on the machine: no program header, so every test can use it.

#include <QTemporaryDir>
#include <QtGlobal>

namespace testsupport {

// The program's data and settings go to "data" and "config" inside `home`.
inline void usePrivateHome(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
}

// The program's own web requests go to a closed local port.
inline void keepWebLocal()
{
    qputenv("QUOLVEX_WEB_BASE", "http://127.0.0.1:9");
}

} // namespace testsupport
