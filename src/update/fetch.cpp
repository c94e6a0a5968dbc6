#include "update/fetch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace update {

namespace {

// One GET and everything it needs; it lets itself go once its answer is handed on.
class Request : public QObject {
public:
    Request(const QUrl &url, int deadlineMs, std::function<void(const FetchResult &)> done, QObject *parent)
        : QObject(parent), m_done(std::move(done))
    {
        auto *manager = new QNetworkAccessManager(this);
        // A proxy from the environment must not capture traffic meant for this machine.
        if (IsLoopbackHost(url.host()))
            manager->setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        m_reply = manager->get(request);

        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { stop(QStringLiteral("no answer in time")); });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kMaxBodyBytes)
                stop(QStringLiteral("answer too large"));
        });
        // An answer without a length is measured as it comes: on every arrival,
        // since the progress signal is held back while data pours in and a
        // sender that then stalls would keep us until the deadline.
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            if (m_reply->bytesAvailable() > kMaxBodyBytes)
                stop(QStringLiteral("answer too large"));
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_deadline.start(std::max(0, deadlineMs));
    }

    // The caller no longer waits: the answer goes nowhere.
    void cancel()
    {
        m_done = nullptr;
        stop(QStringLiteral("cancelled"));
    }

private:
    void stop(const QString &why)
    {
        if (m_finished || !m_why.isEmpty())
            return;
        m_why = why;
        m_reply->abort(); // finishes the reply, which hands the result on
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_deadline.stop();
        FetchResult result;
        result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!m_why.isEmpty()) {
            result.error = m_why;
        } else {
            result.body = m_reply->read(kMaxBodyBytes + 1);
            if (result.body.size() > kMaxBodyBytes) {
                result.body.clear();
                result.error = QStringLiteral("answer too large");
            } else {
                // An answer with an error status still brings the document.
                result.received = !result.body.isEmpty() || m_reply->error() == QNetworkReply::NoError;
                if (!result.received)
                    result.error = m_reply->errorString();
            }
        }
        m_reply->deleteLater();
        deleteLater();
        if (m_done)
            m_done(result);
    }

    std::function<void(const FetchResult &)> m_done;
    QNetworkReply *m_reply = nullptr;
    QTimer m_deadline;
    QString m_why;
    bool m_finished = false;
};

// Swallows keyboard and mouse input while it lives: a click made while the
// program waits is dropped, not played back once the wait is over.
class InputRefusal : public QObject {
public:
    InputRefusal() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

FetchResult FetchBlocking(const QUrl &url, int deadlineMs)
{
    FetchResult out;
    bool done = false;
    QEventLoop loop;
    QPointer<Request> request = new Request(url, deadlineMs, [&](const FetchResult &result) {
        out = result;
        done = true;
        loop.quit();
    }, nullptr);
    if (!done) {
        InputRefusal refusal;
        loop.exec();
    }
    // The loop can also end because the program is quitting.
    if (!done && request) {
        request->cancel();
        out.error = QStringLiteral("cancelled");
    }
    return out;
}

void FetchAsync(const QUrl &url, QObject *context, std::function<void(const FetchResult &)> done, int deadlineMs)
{
    // Owned by the context: a context that goes first takes the request with it.
    QPointer<QObject> guard(context);
    new Request(url, deadlineMs, [guard, done = std::move(done)](const FetchResult &result) {
        if (guard && done)
            done(result);
    }, context);
}

Fetcher WebFetcher(const QString &baseUrl, int deadlineMs)
{
    const QDeadlineTimer deadline(std::max(0, deadlineMs));
    return [baseUrl, deadline](const QString &path) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            FetchResult late;
            late.error = QStringLiteral("no answer in time");
            return late;
        }
        return FetchBlocking(QUrl(baseUrl + path), int(left));
    };
}

bool IsLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    if (!address.isNull())
        return address.isLoopback();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

} // namespace update
