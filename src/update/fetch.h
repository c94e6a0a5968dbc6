#pragma once
// Fetching the update documents: a GET with a total deadline, no headers of our
// own, certificates always checked, bodies over 1 MiB refused. The blocking form
// waits in a local event loop that drops keyboard and mouse input.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace update {

inline constexpr int kRequestDeadlineMs = 10000;
inline constexpr qint64 kMaxBodyBytes = 1024 * 1024;

struct FetchResult {
    // A body arrived: it is the document, whatever the status said. False when
    // the request failed, ran out of time or brought nothing.
    bool received = false;
    QByteArray body;
    int status = 0;      // HTTP status, 0 when none came
    QString error;       // why nothing was received
};

// Waits for the answer, at most deadlineMs in all. Timers and network events go
// on meanwhile; keyboard and mouse input are dropped.
FetchResult FetchBlocking(const QUrl &url, int deadlineMs = kRequestDeadlineMs);

// Sends the request and returns at once; done runs on context's thread with the
// result, unless context is gone by then.
void FetchAsync(const QUrl &url, QObject *context, std::function<void(const FetchResult &)> done,
                int deadlineMs = kRequestDeadlineMs);

// A fetcher of one document by its path ("/version.json") on a web base.
using Fetcher = std::function<FetchResult(const QString &path)>;
// All the requests of one such fetcher share one deadline, deadlineMs from its
// making: a slow first answer leaves the less time for the next.
Fetcher WebFetcher(const QString &baseUrl, int deadlineMs = kRequestDeadlineMs);

// A host this machine answers itself (127.0.0.0/8, ::1, localhost).
bool IsLoopbackHost(const QString &host);

} // namespace update
