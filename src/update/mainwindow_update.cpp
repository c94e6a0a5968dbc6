// The main window's part of the update check: its own request for the version
// document at every opening, and the notice it answers with.

#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "framework/modal.h"
#include "update/documents.h"
#include "update/fetch.h"
#include "update/updatecheck.h"
#include "update/versions.h"

#include <QPointer>

int MainWindow::CompareVersions(const QString &first, const QString &second)
{
    return update::CompareVersions(first, second);
}

void MainWindow::SendVersionRequest()
{
    // The window holds the request: it ends with the window, or with its answer.
    QPointer<MainWindow> self(this);
    update::FetchAsync(QUrl(AppHost::WebBaseUrl() + update::kVersionPath), this,
                       [self](const update::FetchResult &answer) {
                           if (self && answer.received)
                               self->VersionCheckReceived(QString::fromUtf8(answer.body));
                       });
}

void MainWindow::VersionCheckReceived(const QString &content)
{
    const AppHost *app = AppHost::app();
    if (app->IsQuitting)
        return;
    const std::optional<QString> text =
        update::NoticeText(content, app->GetPrefString(QStringLiteral("ignoredUpdate"), QString()),
                           app->GetPrefDouble(QStringLiteral("remindLaterUntil"), 0), update::Now());
    // The address is shown, never opened.
    if (text)
        framework::Modal::message(*text, this);
}

void MainWindow::VersionCheckError(QObject *, const QString &) {}
