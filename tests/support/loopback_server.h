#pragma once
// A small HTTP server on 127.0.0.1 for the update tests: a table of paths with
// their status, body, stall and framing, and a count of the requests per path.
// Each answer closes its connection. Nothing leaves the machine.

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

class LoopbackServer {
public:
    enum class Framing {
        Length,      // a Content-Length header
        Chunked,     // no length: chunks, then the last chunk
        ChunkedOpen, // no length: chunks, and the answer never ends
    };
    struct Route {
        int status = 200;
        QByteArray body;
        int stallMs = 0;       // wait this long before answering; -1: never answer
        Framing framing = Framing::Length;
    };

    LoopbackServer()
    {
        // Port 0 lets the system choose a free port, and baseUrl reads the chosen one back. If
        // listen fails, isListening reports false.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // The loop is needed because one newConnection signal can stand for several pending
            // connections.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }
    ~LoopbackServer()
    {
        // A QPointer turns null once a socket's deleteLater has run, so only sockets still open
        // are deleted here. Deleting a null pointer does nothing.
        for (const QPointer<QTcpSocket> &s : std::as_const(m_sockets))
            delete s.data();
    }

    bool isListening() const { return m_server.isListening(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    void set(const QString &path, int status, const QByteArray &body, int stallMs = 0,
             Framing framing = Framing::Length)
    {
        // Setting the same path again replaces its earlier route.
        m_routes.insert(path, Route{status, body, stallMs, framing});
    }
    void clear()
    {
        m_routes.clear();
        // The counts are cleared along with the routes, so requests() starts again from zero.
        m_requests.clear();
    }
    int requests(const QString &path) const { return m_requests.value(path); }
    int totalRequests() const
    {
        int n = 0;
        for (int c : m_requests)
            n += c;
        return n;
    }

private:
    void accept(QTcpSocket *socket)
    {
        m_sockets << socket;
        // Each socket gets its own shared buffer, because the headers can arrive over several
        // readyRead calls.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // The "answered" flag makes the server ignore any later data on the same connection,
            // so each connection gets at most one answer.
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            // The path is the second space-separated word of the request line: "GET /latest
            // HTTP/1.1" gives "/latest". A line with no second word gives an empty path.
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = QString::fromLatin1(requestLine.value(1));
            ++m_requests[path];
            // Unknown paths are still counted, and they get a 404 with Length framing and no
            // stall.
            const Route route = m_routes.value(path, Route{404, QByteArrayLiteral("<html>Not found</html>"), 0});
            // A negative stall leaves the connection open and never answered.
            if (route.stallMs < 0)
                return;
            // The guard lets the delayed answer skip a socket that has been deleted after the
            // client disconnected.
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(route.stallMs, socket, [guard, route] {
                if (guard)
                    answer(guard, route);
            });
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static void answer(QTcpSocket *socket, const Route &route)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n"
                         "Content-Type: application/json\r\n"
                         "Connection: close\r\n";
        // Every answer carries Connection: close, which matches the disconnect after the write.
        if (route.framing == Framing::Length) {
            out += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n\r\n" + route.body;
        } else {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // The body goes out in 64 KiB chunks, each headed by its size in hex. A 70000-byte
            // body gives a chunk sized "10000" and then one sized "1170". An empty body gives no
            // chunks at all.
            constexpr qsizetype kChunk = 64 * 1024;
            for (qsizetype at = 0; at < route.body.size(); at += kChunk) {
                const QByteArray chunk = route.body.mid(at, kChunk);
                out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            if (route.framing == Framing::ChunkedOpen) {
                // No terminating chunk is sent and there is no disconnect, so the client's
                // response never completes.
                socket->write(out);
                return;
            }
            out += "0\r\n\r\n";
        }
        socket->write(out);
        // The disconnect fires disconnected, which runs the deleteLater connected in accept.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
};

} // namespace testsupport
