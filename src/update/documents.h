#pragma once
// The two update documents as the program reads them, the main window's notice,
// and the download address an update may open.

#include "update/fetch.h"

#include <QString>
#include <optional>

namespace update {

// "/version.json": {"latest_version": text, "download_url": text}.
struct VersionDocument {
    enum class Kind {
        Failed,     // no answer, not JSON, or a top level other than an object or null
        Unreadable, // null, or an object without both keys as text
        Read,
    };
    Kind kind = Kind::Failed;
    QString latestVersion;
    QString downloadUrl;
};
VersionDocument ReadVersionDocument(const FetchResult &answer);

// "/release_notes.json": {"latest_release_notes": text}; the fallback text when
// the answer brings no such text.
inline const QString kNoReleaseNotes = QStringLiteral("- No release notes available.");
QString ReadReleaseNotes(const FetchResult &answer);

// The main window's notice for the body of its own version request: the text of
// its message box, or nothing. Only a version newer than ours is named, never
// the skipped one, and nothing while the remind time lies ahead.
std::optional<QString> NoticeText(const QString &content, const QString &ignoredVersion, double remindUntil,
                                  double now);

// Downloaded text as a window lays it out: at most maxChars of it, a cut marked
// with "…", and a line longer than maxLineChars carried on in the next line.
// Laying out one long line costs far more than its length says, so a document
// under the size cap could otherwise hold the program up for tens of seconds.
QString ShownText(const QString &text, qsizetype maxChars, qsizetype maxLineChars);
// The release notes in their area, which wraps lines at its width anyway.
inline constexpr qsizetype kShownNotesChars = 20000;
inline constexpr qsizetype kShownNotesLineChars = 1000;
QString ShownNotes(const QString &notes);
// A version or an address in a label or a message box, which cannot break a
// line that has no blank in it.
inline constexpr qsizetype kShownValueChars = 200;
inline constexpr qsizetype kShownValueLineChars = 64;
QString ShownValue(const QString &value);

// An address the Download button may open: an https URL with a host, or http
// to this machine.
bool IsAcceptableDownloadUrl(const QString &text);

} // namespace update
