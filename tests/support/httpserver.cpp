/*
 * Runs an HTTP server on the loopback address that handles one request per connection, for tests.
 * onReadyRead buffers the bytes of each accepted socket until the header and the announced body
 * are complete. It then records the request in requests, emits requestReceived and hands the
 * request to respond. respond looks up the canned Response for the exact path, query included,
 * writes the head and passes the body to sendBody. sendBody writes the body at once or in timed
 * pieces, then closes the connection or leaves it open.
 */
#include "httpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

HttpServer::HttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // Port 0 lets the system choose a free port, which port() then reports.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QByteArray HttpServer::url(const QByteArray& path) const
{
    // The address is built from port(); path is expected to begin with a slash.
    return "http://127.0.0.1:" + QByteArray::number(port()) + path;
}

void HttpServer::setResponse(const QByteArray& path, const Response& response)
{
    m_responses.insert(path, response);
}

void HttpServer::setBody(const QByteArray& path, const QByteArray& body, int status)
{
    Response response;
    response.status = status;
    response.body = body;
    setResponse(path, response);
}

void HttpServer::setRedirect(const QByteArray& path, const QByteArray& location, int status)
{
    Response response;
    response.status = status;
    // A redirect carries no body, only the status and the Location header.
    response.headers.append(qMakePair(QByteArray("Location"), QByteArray(location)));
    setResponse(path, response);
}

void HttpServer::clear()
{
    m_responses.clear();
    // Forgets both the canned responses and the recorded requests; later requests for a cleared
    // path get 404.
    requests.clear();
}

QList<HttpServer::Request> HttpServer::requestsFor(const QByteArray& path) const
{
    QList<Request> found;
    for (const Request& request : requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Removes the socket's buffer when the socket is destroyed, so no entry outlives its
        // socket.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }
}

void HttpServer::onReadyRead(QTcpSocket* socket)
{
    // operator[] creates an empty buffer on the first read from a socket.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // For example, "GET /a?x=1 HTTP/1.1" gives method GET and path /a?x=1.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        // Header lines split at the first colon; a line with no colon, or with nothing before it,
        // is skipped.
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const int length = request.headers.value("content-length", "0").toInt();
    // For example, with headerEnd at 40 and a Content-Length of 10, the buffer must hold at least
    // 54 bytes before the request is complete.
    if (buffer.size() - headerEnd - 4 < length)
        return; // the body is still coming
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    // Only one request per connection is read; any later data on the socket is ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    requests.append(request);
    emit requestReceived();
    respond(socket, request);
}

void HttpServer::respond(QTcpSocket* socket, const Request& request)
{
    const QByteArray path = request.path;
    Response response;
    if (m_responses.contains(path)) {
        response = m_responses.value(path);
    } else {
        response.status = 404;
        response.body = "not found";
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    for (const auto& header : qAsConst(response.headers))
        head += header.first + ": " + header.second + "\r\n";
    if (response.contentLength) {
        // announcedLength lets a test claim a length that differs from the bytes actually sent.
        const int announced = response.announcedLength >= 0 ? response.announcedLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // A HEAD request gets the head but no body.
    QByteArray body = request.method == "HEAD" ? QByteArray() : response.body;
    if (response.breakAfter >= 0)
        body = body.left(response.breakAfter);
    if (response.stallAfter >= 0)
        body = body.left(response.stallAfter);
    // A stalled body keeps the connection open; any other body closes it after the last byte.
    sendBody(socket, body, response.chunkSize, response.chunkDelayMs, 0, response.stallAfter < 0);
}

void HttpServer::sendBody(QPointer<QTcpSocket> socket, QByteArray body, int chunk, int delay, int sent,
                          bool close)
{
    if (!socket)
        return;
    // A chunk size of zero or less sends the whole body as one piece.
    if (chunk <= 0)
        chunk = body.size();
    const QByteArray piece = body.mid(sent, chunk);
    socket->write(piece);
    sent += piece.size();
    // An empty body ends here on the first call.
    if (sent >= body.size()) {
        if (close)
            socket->disconnectFromHost();
        else
            socket->flush();
        return;
    }
    socket->flush();
    // The lambda captures copies of the arguments. The QPointer becomes null if the socket is
    // deleted before the next piece, which the check at the top catches.
    QTimer::singleShot(delay, this, [=] { sendBody(socket, body, chunk, delay, sent, close); });
}
