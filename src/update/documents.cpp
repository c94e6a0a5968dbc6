/*
 * Turns fetch results into version data and release notes, builds the update notice from a version
 * body, trims downloaded text for display, and checks download addresses. The readers parse bodies
 * as JSON and fall back on the Failed or Unreadable kinds or on kNoReleaseNotes. NoticeText parses
 * the body itself and passes the version and address through ShownValue, which, like ShownNotes,
 * is ShownText with fixed limits.
 */
#include "update/documents.h"

#include "update/versions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUrl>

namespace update {

namespace {
// A JSON text, or nothing for any other value (a missing key included).
std::optional<QString> textOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}
} // namespace

VersionDocument ReadVersionDocument(const FetchResult &answer)
{
    VersionDocument doc;
    if (!answer.received)
        return doc;
    // The literal null names no document at all.
    if (answer.body.trimmed() == "null") {
        doc.kind = VersionDocument::Kind::Unreadable;
        return doc;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(answer.body, &error);
    // Bad JSON or a top level other than an object stays Failed, unlike null or a missing key,
    // which give Unreadable.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return doc;
    const std::optional<QString> version = textOf(json.object(), QStringLiteral("latest_version"));
    const std::optional<QString> url = textOf(json.object(), QStringLiteral("download_url"));
    // Both keys must be strings, so a number such as 1.2 makes the document Unreadable.
    if (!version || !url) {
        doc.kind = VersionDocument::Kind::Unreadable;
        return doc;
    }
    doc.kind = VersionDocument::Kind::Read;
    doc.latestVersion = *version;
    doc.downloadUrl = *url;
    return doc;
}

QString ReadReleaseNotes(const FetchResult &answer)
{
    if (!answer.received)
        return kNoReleaseNotes;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(answer.body, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return kNoReleaseNotes;
    return textOf(json.object(), QStringLiteral("latest_release_notes")).value_or(kNoReleaseNotes);
}

std::optional<QString> NoticeText(const QString &content, const QString &ignoredVersion, double remindUntil,
                                  double now)
{
    // The untrimmed text must begin with '{', so a body with leading blanks yields nothing even
    // though its trimmed text is not empty.
    if (content.trimmed().isEmpty() || !content.startsWith(QLatin1Char('{')))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(content.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QString version = textOf(json.object(), QStringLiteral("latest_version")).value_or(QString());
    const QString url = textOf(json.object(), QStringLiteral("download_url")).value_or(QString());
    // A notice appears only when CompareVersions answers exactly 1, the version differs from the
    // ignored one and remindUntil is not after now; a remindUntil equal to now still shows it.
    if (CompareVersions(version, kOwnVersion) != 1 || version == ignoredVersion || remindUntil > now)
        return std::nullopt;
    return QStringLiteral("🚀 A new version is available: ") + ShownValue(version) + QLatin1Char('\n')
        + QStringLiteral("👉 Download it here: ") + ShownValue(url);
}

QString ShownText(const QString &text, qsizetype maxChars, qsizetype maxLineChars)
{
    qsizetype end = std::min(text.size(), std::max<qsizetype>(maxChars, 0));
    // A character of two units is kept whole or left out whole.
    if (end > 0 && end < text.size() && text[end].isLowSurrogate())
        --end;
    QString out;
    out.reserve(end + end / std::max<qsizetype>(maxLineChars, 1) + 2);
    qsizetype line = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n')) {
            line = 0;
        } else if (!c.isLowSurrogate()) {
            const qsizetype width = c.isHighSurrogate() ? 2 : 1;
            // A surrogate pair counts as width 2, and no break goes before a line's first
            // character; with maxLineChars 3, "abcdef" becomes "abc\ndef".
            if (line > 0 && line + width > maxLineChars) {
                out += QLatin1Char('\n');
                line = 0;
            }
            line += width;
        }
        out += c;
    }
    // The ellipsis marks any cut, including one made by the surrogate step.
    if (end < text.size())
        out += QChar(0x2026);
    return out;
}

QString ShownNotes(const QString &notes)
{
    return ShownText(notes, kShownNotesChars, kShownNotesLineChars);
}

QString ShownValue(const QString &value)
{
    return ShownText(value, kShownValueChars, kShownValueLineChars);
}

bool IsAcceptableDownloadUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && IsLoopbackHost(url.host());
}

} // namespace update
