#pragma once
// The preferences file and the table of every key the program stores.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace PrefsUtils {
// The path of the file of that name in the program's data folder, creating the
// folder when it is missing. Empty with *error set when the folder cannot be had.
QString GetQuolvexPrefsFile(const QString &name, QString *error = nullptr);
inline const QString kPrefsFileName = QStringLiteral("QuolvexPreferences.json");
} // namespace PrefsUtils

namespace prefs {

enum class PrefType { Bool, Int, Double, String };

// A key of the store: its stored type, the rule a value must pass to be used
// and the value the program goes by when the key is missing or unusable.
struct PrefKey {
    const char *key;
    PrefType type;
    qint64 minimum; // integers only: smallest accepted value
    QVariant fallback; // invalid: each reader names its own
};

// Every key the program writes or reads.
const QList<PrefKey> &keyTable();
const PrefKey *findKey(const QString &key);
// The fallback of a key of the table; invalid for any other key.
QVariant fallbackOf(const QString &key);

// The main list's refresh period is never shorter or longer than this.
constexpr qint64 kMinimumRefreshMs = 1000;
constexpr qint64 kMaximumRefreshMs = 24LL * 3600 * 1000;

// Conversions used by the typed readers: nullopt when the value does not have
// the type (or breaks the key's rule).
std::optional<bool> toBool(const QVariant &v);
std::optional<qint64> toInt(const QVariant &v);
std::optional<double> toDouble(const QVariant &v);
std::optional<QString> toString(const QVariant &v);

// The stored form of the excluded applications.
QStringList splitExcluded(const QString &stored);
QString joinExcluded(const QStringList &names);

} // namespace prefs
