// The update check of the application object: the logic in updatecheck.cpp
// decides, this file shows the outcome.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "update/updatecheck.h"
#include "update/updatenotificationwindow.h"

void Quolvex::CheckForUpdates(bool manualCheck)
{
    // One check at a time: a second one (a menu command reaching us while the
    // first waits) ends at once.
    update::CheckRun run;
    if (!run.started())
        return;

    if (!AppPreferences)
        AppPreferences = QVariantMap();
    const QString ignored = GetPrefString(QStringLiteral("ignoredUpdate"), QString());
    const double remindUntil = GetPrefDouble(QStringLiteral("remindLaterUntil"), 0);
    // Both documents share one deadline: the notes get what the version left.
    const update::Fetcher fetch = update::WebFetcher(WebBaseUrl(), update::CheckDeadlineMs());

    const update::CheckOutcome outcome = update::EvaluateCheck(manualCheck, ignored, remindUntil, update::Now(), fetch);
    // A quit that came while the request waited ends the check without a word.
    if (IsQuitting)
        return;
    if (outcome.kind != update::CheckOutcome::Kind::Offer) {
        const QString message = update::ManualCheckMessage(outcome.kind);
        if (manualCheck && !message.isEmpty())
            framework::Modal::message(message);
        return;
    }

    // The window of the previous offer has closed; the new one takes its place.
    if (updateWindow && !updateWindow->isVisible())
        delete updateWindow.data();
    auto *window = new UpdateNotificationWindow();
    updateWindow = window;
    window->LatestVersion = outcome.latestVersion;
    window->DownloadURL = outcome.downloadUrl;
    window->IsManualCheck = manualCheck;
    window->ReleaseNotes = update::FetchReleaseNotes(fetch);
    if (IsQuitting)
        return;
    window->UpdateUI();
    framework::Modal::execDialog(window);
}

void Quolvex::VersionCheckError(QObject *, const QString &errorMessage)
{
    framework::DebugLog(QStringLiteral("❌ Erreur lors de la vérification de mise à jour : ") + errorMessage);
}
