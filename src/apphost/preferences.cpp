// The preferences store: one JSON object in the program's data folder, read once
// at start-up and written whole, atomically, at every save.

#include "apphost/apphost.h"
#include "apphost/preferences.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "platform/datafolder.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace PrefsUtils {

QString GetQuolvexPrefsFile(const QString &name, QString *error)
{
    const QString folder = platform::ensureDataFolder(error);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name);
}

} // namespace PrefsUtils

namespace prefs {

namespace {
constexpr qint64 kAny = std::numeric_limits<qint64>::min();
}

const QList<PrefKey> &keyTable()
{
    // The fallbacks are the one default of each preference: start-up, the
    // main window and the settings window all read them here, so what the
    // settings window shows on a fresh profile is what the program does.
    static const QList<PrefKey> table = {
        {"refresh_interval_ms", PrefType::Int, 1, qint64(10000)},
        // Monitoring stops as soon as the main window leaves the front.
        {"pause_background_delay_ms", PrefType::Int, -1, qint64(0)},
        {"refresh_background_ms", PrefType::Int, -1, {}},
        {"excluded_apps", PrefType::String, kAny, QString()},
        {"SmartSleepEnabled", PrefType::Bool, kAny, false},
        {"color_usage_icons", PrefType::Bool, kAny, false},
        {"colored_icons", PrefType::Bool, kAny, {}},
        {"open_at_login", PrefType::Bool, kAny, false},
        {"auto_check_for_updates", PrefType::Bool, kAny, true},
        {"cpu_analysis_delay_s", PrefType::Int, 0, qint64(10)},
        {"ignoredUpdate", PrefType::String, kAny, {}},
        {"remindLaterUntil", PrefType::Double, kAny, {}},
        {"UserDeclinedMoveToApplications", PrefType::Bool, kAny, {}},
    };
    return table;
}

const PrefKey *findKey(const QString &key)
{
    for (const PrefKey &k : keyTable())
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

QVariant fallbackOf(const QString &key)
{
    const PrefKey *k = findKey(key);
    return k ? k->fallback : QVariant();
}

std::optional<bool> toBool(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<qint64> toInt(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Integral and inside the range of a 64-bit integer.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> toDouble(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> toString(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

QStringList splitExcluded(const QString &stored)
{
    return stored.split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

QString joinExcluded(const QStringList &names)
{
    return names.join(QLatin1Char('|'));
}

} // namespace prefs

namespace {

// Far above any real preferences file: anything larger is not one.
constexpr qint64 kMaxPrefsFileSize = 1024 * 1024;

struct PrefsFileRead {
    enum class Outcome { Missing, Read, Unusable, Failed } outcome = Outcome::Missing;
    QByteArray text;
    QString why; // Unusable and Failed
};

// Reads the file only when it is a regular file of a plausible size: opening
// never blocks (a FIFO) and reading never runs away (a device).
PrefsFileRead readPrefsFile(const QString &path)
{
    PrefsFileRead r;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return r;
        r.outcome = PrefsFileRead::Outcome::Failed;
        r.why = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.outcome = PrefsFileRead::Outcome::Unusable;
        r.why = QStringLiteral("ce n'est pas un fichier ordinaire");
        return r;
    }
    if (st.st_size > kMaxPrefsFileSize) {
        ::close(fd);
        r.outcome = PrefsFileRead::Outcome::Unusable;
        r.why = QStringLiteral("fichier trop grand");
        return r;
    }
    // One byte past the limit tells a file that grew since fstat.
    QByteArray text(kMaxPrefsFileSize + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, size_t(text.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.outcome = PrefsFileRead::Outcome::Failed;
            r.why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > kMaxPrefsFileSize) {
        r.outcome = PrefsFileRead::Outcome::Unusable;
        r.why = QStringLiteral("fichier trop grand");
        return r;
    }
    text.truncate(got);
    r.outcome = PrefsFileRead::Outcome::Read;
    r.text = text;
    return r;
}

// A free name beside the file that says it could not be read.
QString unreadableCopyPath(const QString &path)
{
    const QString base = path + QStringLiteral(".unreadable");
    QString candidate = base;
    for (int n = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

} // namespace

void AppHost::LoadPreferences()
{
    if (!AppPreferences)
        AppPreferences = QVariantMap();
    PrefsFileUnread = false;

    QString error;
    const QString path = PrefsUtils::GetQuolvexPrefsFile(PrefsUtils::kPrefsFileName, &error);
    if (path.isEmpty()) {
        framework::Modal::message(QStringLiteral("⚠️ Unable to load preferences: ") + error);
        AppPreferences = QVariantMap();
        return;
    }
    const PrefsFileRead read = readPrefsFile(path);
    AppPreferences = QVariantMap();
    switch (read.outcome) {
    case PrefsFileRead::Outcome::Missing:
        return;
    case PrefsFileRead::Outcome::Failed:
        PrefsFileUnread = true;
        framework::Modal::message(QStringLiteral("⚠️ Unable to load preferences: ") + read.why);
        return;
    case PrefsFileRead::Outcome::Unusable:
        PrefsFileUnread = true;
        framework::DebugLog(QStringLiteral("⚠️ Préférences illisibles (%1), valeurs par défaut utilisées").arg(read.why));
        return;
    case PrefsFileRead::Outcome::Read:
        break;
    }
    const QByteArray &text = read.text;

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
        AppPreferences = doc.object().toVariantMap();
        return;
    }
    if (text.trimmed() == "null")
        return; // no value at all: an empty store, silently
    // Empty text, broken JSON or a top level that is not an object: the program
    // goes on with its defaults; the file stays as it is until the next save,
    // which keeps it aside when it held anything.
    PrefsFileUnread = !text.trimmed().isEmpty();
    const QString why = parseError.error != QJsonParseError::NoError
                            ? parseError.errorString()
                            : QStringLiteral("le contenu n'est pas un objet JSON");
    framework::DebugLog(QStringLiteral("⚠️ Préférences illisibles (%1), valeurs par défaut utilisées").arg(why));
}

void AppHost::SavePreferences()
{
    if (!AppPreferences)
        return;
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(*AppPreferences)).toJson(QJsonDocument::Compact);

    QString error;
    const QString path = PrefsUtils::GetQuolvexPrefsFile(PrefsUtils::kPrefsFileName, &error);
    if (path.isEmpty()) {
        framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + error);
        return;
    }
    // The file the load could not use may hold the user's settings: it moves
    // aside, never under the new file.
    if (PrefsFileUnread) {
        const QFileInfo old(path);
        if (old.exists() || old.isSymLink()) {
            const QString kept = unreadableCopyPath(path);
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0) {
                const QString why = QString::fromLocal8Bit(std::strerror(errno));
                framework::DebugLog(QStringLiteral("❌ Préférences illisibles non déplacées (%1) : rien n'est enregistré").arg(why));
                framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + why);
                return;
            }
            framework::DebugLog(QStringLiteral("📦 Préférences illisibles conservées sous ") + kept);
        }
        PrefsFileUnread = false;
    }
    // A crash or a full disk mid-save leaves the previous file whole.
    QString why;
    if (!platform::saveFileWhole(path, text, &why))
        framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + why);
}

QVariant AppHost::GetPrefValue(const QString &key, const QVariant &defaultValue) const
{
    if (AppPreferences && AppPreferences->contains(key))
        return AppPreferences->value(key);
    return defaultValue;
}

void AppHost::SetPrefValue(const QString &, const QVariant &, bool)
{
    // Kept for its one caller at start-up; it stores and saves nothing.
}

bool AppHost::GetPrefBool(const QString &key, bool defaultValue) const
{
    if (!AppPreferences || !AppPreferences->contains(key))
        return defaultValue;
    return prefs::toBool(AppPreferences->value(key)).value_or(defaultValue);
}

bool AppHost::GetPrefBool(const QString &key) const
{
    return GetPrefBool(key, prefs::fallbackOf(key).toBool());
}

qint64 AppHost::GetPrefInt(const QString &key) const
{
    return GetPrefInt(key, prefs::fallbackOf(key).toLongLong());
}

qint64 AppHost::RefreshIntervalMs() const
{
    return std::clamp(GetPrefInt(QStringLiteral("refresh_interval_ms")), prefs::kMinimumRefreshMs,
                      prefs::kMaximumRefreshMs);
}

qint64 AppHost::GetPrefInt(const QString &key, qint64 defaultValue) const
{
    if (!AppPreferences || !AppPreferences->contains(key))
        return defaultValue;
    const std::optional<qint64> v = prefs::toInt(AppPreferences->value(key));
    if (!v)
        return defaultValue;
    if (const prefs::PrefKey *k = prefs::findKey(key); k && *v < k->minimum)
        return defaultValue;
    return *v;
}

double AppHost::GetPrefDouble(const QString &key, double defaultValue) const
{
    if (!AppPreferences || !AppPreferences->contains(key))
        return defaultValue;
    return prefs::toDouble(AppPreferences->value(key)).value_or(defaultValue);
}

QString AppHost::GetPrefString(const QString &key, const QString &defaultValue) const
{
    if (!AppPreferences || !AppPreferences->contains(key))
        return defaultValue;
    return prefs::toString(AppPreferences->value(key)).value_or(defaultValue);
}

QStringList AppHost::GetExcludedApps() const
{
    const QString stored = GetPrefString(QStringLiteral("excluded_apps"), QString());
    if (stored.trimmed().isEmpty())
        return QStringList{QString()};
    return prefs::splitExcluded(stored);
}

QStringList AppHost::LoadExcludedApps()
{
    const QString stored = GetPrefString(QStringLiteral("excluded_apps"), QString());
    if (stored.trimmed().isEmpty())
        return {};
    return prefs::splitExcluded(stored);
}

void AppHost::SetExcludedApps(const QStringList &names)
{
    if (!AppPreferences)
        AppPreferences = QVariantMap();
    AppPreferences->insert(QStringLiteral("excluded_apps"), prefs::joinExcluded(names));
}

void AppHost::SaveExcludedApps()
{
    SetExcludedApps(ExcludedApps);
    SavePreferences();
}
