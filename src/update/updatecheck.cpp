/*
 * Holds the window-free steps of the update check: a clock that tests can replace, the deadline
 * setting, the remind rule, the verdict on the version document, the message for a menu check and
 * the release notes. EvaluateCheck applies the remind rule first. It then asks the given fetcher
 * for the version document and compares the version read there with kOwnVersion and with the
 * skipped version. File-level values shared by every caller hold the clock, the deadline and a
 * flag that CheckRun keeps set for the life of one check.
 */
#include "update/updatecheck.h"

#include "update/documents.h"
#include "update/versions.h"

#include <QDateTime>

namespace update {

namespace {
// A function-local static, so the clock exists before any caller uses it; an empty function means
// the system clock.
Clock &clock()
{
    static Clock c;
    return c;
}
bool g_checkRunning = false;
int g_checkDeadlineMs = kCheckDeadlineMs;
} // namespace

double Now()
{
    if (clock())
        return clock()();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void SetClock(Clock c)
{
    clock() = std::move(c);
}

int CheckDeadlineMs()
{
    return g_checkDeadlineMs;
}

void SetCheckDeadlineMs(int ms)
{
    // Zero or a negative value restores the default: SetCheckDeadlineMs(0) or -5 gives
    // kCheckDeadlineMs again.
    g_checkDeadlineMs = ms > 0 ? ms : kCheckDeadlineMs;
}

bool RemindHolds(bool manual, double remindUntil, double now)
{
    // A check from the menu ignores the remind time; an automatic one at now 100 with remindUntil
    // 100 runs, since the end is not after now.
    return !manual && remindUntil > now;
}

CheckOutcome EvaluateCheck(bool manual, const QString &ignoredVersion, double remindUntil, double now,
                           const Fetcher &fetch)
{
    CheckOutcome outcome;
    if (RemindHolds(manual, remindUntil, now)) {
        outcome.kind = CheckOutcome::Kind::Reminded;
        return outcome;
    }
    const VersionDocument doc = ReadVersionDocument(fetch(kVersionPath));
    switch (doc.kind) {
    case VersionDocument::Kind::Failed:
        outcome.kind = CheckOutcome::Kind::Failed;
        return outcome;
    case VersionDocument::Kind::Unreadable:
        outcome.kind = CheckOutcome::Kind::Unreadable;
        return outcome;
    case VersionDocument::Kind::Read:
        break;
    }
    outcome.latestVersion = doc.latestVersion;
    outcome.downloadUrl = doc.downloadUrl;
    // Only a strictly newer version goes on: with kOwnVersion 1.1.3, a document naming 1.1.3 or
    // 1.1 gives Latest, while 1.2 goes on to the skip test.
    if (CompareVersions(doc.latestVersion, kOwnVersion) != 1)
        outcome.kind = CheckOutcome::Kind::Latest;
    else if (doc.latestVersion == ignoredVersion)
        outcome.kind = CheckOutcome::Kind::Skipped;
    else
        outcome.kind = CheckOutcome::Kind::Offer;
    return outcome;
}

QString ManualCheckMessage(CheckOutcome::Kind kind)
{
    switch (kind) {
    case CheckOutcome::Kind::Failed:
        return QStringLiteral("Unable to check for updates (server error).");
    case CheckOutcome::Kind::Unreadable:
        return QStringLiteral("Unable to check for updates.");
    case CheckOutcome::Kind::Latest:
        return QStringLiteral("You're using the latest version of Quolvex.");
    case CheckOutcome::Kind::Reminded:
    case CheckOutcome::Kind::Skipped:
    case CheckOutcome::Kind::Offer:
        break;
    }
    // The other three kinds get an empty text, so a menu check ending with one of them shows no
    // message box from here.
    return {};
}

QString FetchReleaseNotes(const Fetcher &fetch)
{
    return ReadReleaseNotes(fetch(kReleaseNotesPath));
}

CheckRun::CheckRun()
{
    // A second CheckRun made while one lives leaves m_started false, so its destructor leaves the
    // flag alone and only the first one clears it.
    if (g_checkRunning)
        return;
    g_checkRunning = true;
    m_started = true;
}

CheckRun::~CheckRun()
{
    if (m_started)
        g_checkRunning = false;
}

bool CheckRun::running()
{
    return g_checkRunning;
}

} // namespace update
