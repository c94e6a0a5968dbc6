// The preferences store: one JSON object in the program's data folder, read once
// at start-up. Each save reads the file again and writes it whole, atomically,
// with this instance's changes over it: one Quolvex runs per display, so one
// user may run several over the same file.

#include "apphost/apphost.h"
#include "apphost/preferences.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "platform/datafolder.h"
#include "platform/readfile.h"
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
#include <limits>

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

// The file's content as the store sees it.
struct PrefsFileContent {
    enum class Kind {
        Object, // values holds it
        Nothing, // no file, "null": an empty store, silently
        Blank, // empty text or blanks: an empty store, noted in the trace
        Unusable, // broken, not an object, not a file, too large: kept aside at a save
        Failed, // the system refused the read: told, and kept aside at a save
    } kind = Kind::Nothing;
    QVariantMap values;
    QString why; // all but Object and Nothing
};

PrefsFileContent readPrefsContent(const QString &path)
{
    PrefsFileContent c;
    // Only a regular file of a plausible size is read: opening never blocks
    // (a FIFO) and reading never runs away (a device).
    const platform::FileRead read = platform::readRegularFile(path, kMaxPrefsFileSize);
    switch (read.outcome) {
    case platform::FileRead::Outcome::Missing:
        return c;
    case platform::FileRead::Outcome::Failed:
        c.kind = PrefsFileContent::Kind::Failed;
        c.why = read.why;
        return c;
    case platform::FileRead::Outcome::Unusable:
        c.kind = PrefsFileContent::Kind::Unusable;
        c.why = read.why;
        return c;
    case platform::FileRead::Outcome::Read:
        break;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &parseError);
    if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
        c.kind = PrefsFileContent::Kind::Object;
        c.values = doc.object().toVariantMap();
        return c;
    }
    if (read.bytes.trimmed() == "null")
        return c;
    c.kind = read.bytes.trimmed().isEmpty() ? PrefsFileContent::Kind::Blank : PrefsFileContent::Kind::Unusable;
    c.why = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                         : QStringLiteral("le contenu n'est pas un objet JSON");
    return c;
}

const QString kExcludedKey = QStringLiteral("excluded_apps");

// The names a stored exclusions value holds; none for anything but text.
QStringList excludedNames(const QJsonValue &stored)
{
    QStringList names = stored.isString() ? prefs::splitExcluded(stored.toString()) : QStringList();
    names.removeAll(QString());
    return names;
}

// The exclusions the file holds with the names this instance added and
// removed since `before`: another instance's own additions and removals stay.
QString withExclusionChanges(const QJsonValue &file, const QJsonValue &before, const QJsonValue &now)
{
    const QStringList had = excludedNames(before);
    const QStringList has = excludedNames(now);
    QStringList names = excludedNames(file);
    for (const QString &name : had)
        if (!has.contains(name))
            names.removeAll(name);
    for (const QString &name : has)
        if (!had.contains(name) && !names.contains(name))
            names.append(name);
    return prefs::joinExcluded(names);
}

// `file` with the keys `now` adds, changes or removes against `before`. Values
// compare as the file holds them, so 5000 read back equals 5000 stored. The
// exclusions are one value holding a list: their names merge one by one.
QJsonObject withChanges(QJsonObject file, const QJsonObject &before, const QJsonObject &now)
{
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (before.contains(it.key()) && before.value(it.key()) == it.value())
            continue;
        if (it.key() == kExcludedKey && it.value().isString())
            file.insert(it.key(), withExclusionChanges(file.value(it.key()), before.value(it.key()), it.value()));
        else
            file.insert(it.key(), it.value());
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!now.contains(it.key()))
            file.remove(it.key());
    return file;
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
    AppPreferences = QVariantMap();
    PrefsBaseline = QVariantMap();

    QString error;
    const QString path = PrefsUtils::GetQuolvexPrefsFile(PrefsUtils::kPrefsFileName, &error);
    if (path.isEmpty()) {
        framework::Modal::message(QStringLiteral("⚠️ Unable to load preferences: ") + error);
        return;
    }
    // The file stays as it is until the next save, which keeps it aside when
    // it is still unusable then.
    const PrefsFileContent content = readPrefsContent(path);
    switch (content.kind) {
    case PrefsFileContent::Kind::Object:
        AppPreferences = content.values;
        PrefsBaseline = content.values;
        return;
    case PrefsFileContent::Kind::Nothing:
        return;
    case PrefsFileContent::Kind::Failed:
        framework::Modal::message(QStringLiteral("⚠️ Unable to load preferences: ") + content.why);
        return;
    case PrefsFileContent::Kind::Blank:
    case PrefsFileContent::Kind::Unusable:
        framework::DebugLog(QStringLiteral("⚠️ Préférences illisibles (%1), valeurs par défaut utilisées").arg(content.why));
        return;
    }
}

void AppHost::SavePreferences()
{
    if (!AppPreferences)
        return;

    QString error;
    const QString path = PrefsUtils::GetQuolvexPrefsFile(PrefsUtils::kPrefsFileName, &error);
    if (path.isEmpty()) {
        framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + error);
        return;
    }
    // Another instance's save comes wholly before or wholly after this one:
    // what it wrote is in the file this one reads.
    const platform::FileLock lock(path + QStringLiteral(".lock"), PrefsLockWaitMs);
    if (!lock.held()) {
        framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + lock.why());
        return;
    }
    const QJsonObject mine = QJsonObject::fromVariantMap(*AppPreferences);
    const PrefsFileContent content = readPrefsContent(path);
    QJsonObject written;
    switch (content.kind) {
    case PrefsFileContent::Kind::Object:
    case PrefsFileContent::Kind::Nothing: // no values: the changes go over an empty object
    case PrefsFileContent::Kind::Blank:
        written = withChanges(QJsonObject::fromVariantMap(content.values), QJsonObject::fromVariantMap(PrefsBaseline), mine);
        break;
    case PrefsFileContent::Kind::Unusable:
    case PrefsFileContent::Kind::Failed: {
        // What cannot be read may hold the user's settings: it moves aside,
        // never under the new file, which gets this instance's store whole.
        const QString kept = unreadableCopyPath(path);
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            framework::DebugLog(QStringLiteral("❌ Préférences illisibles non déplacées (%1) : rien n'est enregistré").arg(why));
            framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + why);
            return;
        }
        framework::DebugLog(QStringLiteral("📦 Préférences illisibles conservées sous ") + kept);
        written = mine;
        break;
    }
    }
    // A crash or a full disk mid-save leaves the previous file whole, and the
    // changes wait for the next save.
    QString why;
    if (!platform::saveFileWhole(path, QJsonDocument(written).toJson(QJsonDocument::Compact), &why)) {
        framework::Modal::message(QStringLiteral("⚠️ Unable to save preferences: ") + why);
        return;
    }
    // The store keeps its own values: the keys other instances wrote are
    // theirs in the file, and in force here from the next start.
    PrefsBaseline = *AppPreferences;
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
