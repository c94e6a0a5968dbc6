#pragma once
// The update check without its windows: the remind and skip rules, the version
// document's verdict, the release notes, and the clock they read.

#include "update/fetch.h"

#include <QString>
#include <functional>

namespace update {

// Seconds since 1970, 00:00 UTC: the system's clock unless a test set another.
double Now();
using Clock = std::function<double()>;
void SetClock(Clock clock); // nullptr: the system's clock again

// One check waits at most this long for its two documents together, so start-up
// never holds the first window longer. Tests shorten it; 0 sets it back.
inline constexpr int kCheckDeadlineMs = kRequestDeadlineMs;
int CheckDeadlineMs();
void SetCheckDeadlineMs(int ms);

// "Not now" puts automatic checks off by this many seconds (7 days).
inline constexpr double kRemindLaterSeconds = 604800;

inline const QString kVersionPath = QStringLiteral("/version.json");
inline const QString kReleaseNotesPath = QStringLiteral("/release_notes.json");

// True when an automatic check must end before any request.
bool RemindHolds(bool manual, double remindUntil, double now);

struct CheckOutcome {
    enum class Kind {
        Reminded,   // automatic check inside the remind time: no request
        Failed,     // no document
        Unreadable, // a document without a version and an address
        Latest,     // nothing newer than ours
        Skipped,    // the newer version is the one the user skipped
        Offer,
    };
    Kind kind = Kind::Failed;
    QString latestVersion;
    QString downloadUrl;
};

// Runs the check up to the offer: at most the one request for the version document.
CheckOutcome EvaluateCheck(bool manual, const QString &ignoredVersion, double remindUntil, double now,
                           const Fetcher &fetch);

// The message box a check from the menu ends with, empty for none.
QString ManualCheckMessage(CheckOutcome::Kind kind);

// The release notes of an offer, or the fallback text.
QString FetchReleaseNotes(const Fetcher &fetch);

// One check at a time: a check that starts while another runs ends at once.
class CheckRun {
public:
    CheckRun();
    ~CheckRun();
    CheckRun(const CheckRun &) = delete;
    CheckRun &operator=(const CheckRun &) = delete;
    bool started() const { return m_started; }
    static bool running();

private:
    bool m_started = false;
};

} // namespace update
