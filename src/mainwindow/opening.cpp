// The main window's opening: tables, close lock, header caption, toolbar,
// the System Events test, the search's names, and everything that then runs by
// itself (first-display calls, first-row selection, periodic refresh, the
// window's own update request).

#include "mainwindow/mainwindow.h"

#include "app/quolvex.h"
#include "framework/modal.h"
#include "platform/desktopsession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using framework::DelayedCall;
using framework::Timer;

void MainWindow::Event_Opening()
{
    Quolvex *app = Quolvex::app();

    // The state and CPU tables outlive the window: a window opened again shows
    // what the program learnt before (a paused application as paused, with the
    // CPU text kept for its resume).
    AppPIDList.clear();

    app->MainWindowLockedUntil = QDateTime::currentDateTime().addSecs(3);

    const QString hiddenCaption = PauseButton->text().trimmed();
    PauseButton_MainW->setText(hiddenCaption == QStringLiteral("⏸ Pause") ? QStringLiteral("⏸ Pause")
                                                                         : QStringLiteral("▶ Resume"));

    setWindowTitle(QStringLiteral("Quolvex Pro"));

    EnableMenuItems();

    // Selecting the first row runs the pop-up's handler, which builds the toolbar.
    // The toolbar stands above the content, which keeps its height.
    const int contentHeight = WindowHeight();
    PopupMenu1->setCurrentIndex(0);
    if (WindowHeight() != contentHeight)
        SetWindowHeight(contentHeight);

    AppListBox->RemoveAllRows();
    AppListBox->SetSelectedRowIndex(-1);

    // Permission test: the answer itself is not used.
    if (!platform::DesktopSession::instance().regularAppNames().has_value()) {
        framework::Modal::message(QStringLiteral("Quolvex couldn’t detect any running apps. Make sure the app has "
                                                 "permission to access system activity."),
                                  this);
    }

    OriginalAppList = InitializeOriginalAppList();

    app->UseColoredIcons = app->AppPreferences
        ? app->GetPrefValue(QStringLiteral("color_usage_icons"), false).toBool()
        : false;

    app->IsFirstDisplayDone = false;
    IsProgressRefreshManual = true;

    RefreshAppList();

    DelayedCall(300, this, [this] { ReplaceLoadingWithRealData(); });

    AutoSelectTimer->setEnabled(true);

    AutoRefreshTimer->setPeriod(RefreshPeriodFromPrefs(5000));
    AutoRefreshTimer->setRunMode(Timer::RunMode::Multiple);
    AutoRefreshTimer->setEnabled(true);

    SendVersionRequest();

    AppListBoxOverlay->move(0, AppListBoxOverlay->y());
    AppListBoxOverlay->setVisible(false);

    DelayedCall(1900, this, [this] { LaunchFakeUserClick(); });
}

void MainWindow::SendVersionRequest()
{
    auto *manager = findChild<QNetworkAccessManager *>(QStringLiteral("versionRequest"),
                                                       Qt::FindDirectChildrenOnly);
    if (!manager) {
        manager = new QNetworkAccessManager(this);
        manager->setObjectName(QStringLiteral("versionRequest"));
    }
    QNetworkRequest request(QUrl(Quolvex::WebBaseUrl() + QStringLiteral("/version.json")));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        if (!body.isEmpty())
            VersionCheckReceived(QString::fromUtf8(body));
    });
}

namespace {
// Dotted version numbers compared part by part; anything that does not read as
// one is never newer.
bool isNewerVersion(const QString &candidate, const QString &current)
{
    const QStringList a = candidate.trimmed().split(QLatin1Char('.'));
    const QStringList b = current.trimmed().split(QLatin1Char('.'));
    const int n = std::max(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        bool okA = true, okB = true;
        const int x = i < a.size() ? a[i].toInt(&okA) : 0;
        const int y = i < b.size() ? b[i].toInt(&okB) : 0;
        if (!okA || !okB || x < 0)
            return false;
        if (x != y)
            return x > y;
    }
    return false;
}
} // namespace

void MainWindow::VersionCheckReceived(const QString &content)
{
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty() || !trimmed.startsWith(QLatin1Char('{')))
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QString version = o.value(QStringLiteral("latest_version")).toString();
    const QString url = o.value(QStringLiteral("download_url")).toString();
    // Only a version newer than ours is offered; the address is shown, never opened.
    if (!isNewerVersion(version, QCoreApplication::applicationVersion()))
        return;
    framework::Modal::message(QStringLiteral("🚀 A new version is available: ") + version + QLatin1Char('\n')
                                  + QStringLiteral("👉 Download it here: ") + url,
                              this);
}
