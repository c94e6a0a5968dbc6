#pragma once
// Reading a file whole only when it is a regular file of a plausible size. The
// open never blocks (a FIFO waits for a writer in open(), forever), the type
// and size are those of the file opened, links followed, and the read never
// takes more than the bound (a device, a sparse file of gigabytes).

#include <QByteArray>
#include <QString>

namespace platform {

struct FileRead {
    enum class Outcome { Missing, Read, Unusable, Failed } outcome = Outcome::Missing;
    QByteArray bytes; // Read
    QString why; // Unusable and Failed, for the trace
    bool read() const { return outcome == Outcome::Read; }
};

// Missing: no such file. Unusable: not a regular file, or over maxBytes
// (checked before reading, and again on a file that grows meanwhile).
// Failed: the system refused the open or the read.
FileRead readRegularFile(const QString &path, qint64 maxBytes);

} // namespace platform
