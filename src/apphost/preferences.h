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

// A key of the store: its stored type and the rule a value must pass to be used.
struct PrefKey {
    const char *key;
    PrefType type;
    qint64 minimum; // integers only: smallest accepted value
};

// Every key the program writes or reads.
const QList<PrefKey> &keyTable();
const PrefKey *findKey(const QString &key);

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
