#include "app/quolvex.h"

Quolvex::Quolvex(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quolvex"));
    setApplicationVersion(QStringLiteral("1.1.3"));
}

Quolvex::~Quolvex() = default;

void Quolvex::Event_Opening() {}
void Quolvex::AllowWindowOpening() { IsMainWindowOpeningAllowed = true; }
void Quolvex::UnlockMainWindowOpening() { IsMainWindowOpeningAllowed = true; }
void Quolvex::CreateMenuBarIcon() {}
void Quolvex::LoadPreferences() {}
void Quolvex::SavePreferences() {}
QVariant Quolvex::GetPrefValue(const QString &key, const QVariant &defaultValue) const
{
    if (AppPreferences && AppPreferences->contains(key))
        return AppPreferences->value(key);
    return defaultValue;
}
void Quolvex::SetPrefValue(const QString &, const QVariant &, bool) {}
QStringList Quolvex::LoadExcludedApps() { return {}; }
void Quolvex::SetExcludedApps(const QStringList &) {}
QStringList Quolvex::GetExcludedApps() const { return ExcludedApps; }
void Quolvex::SaveExcludedApps() {}
void Quolvex::ResumeAppsAndQuit() {}
