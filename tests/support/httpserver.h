#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for network tests. Each path gets a
// canned response; every request that arrives is kept for the test to read.
// Each connection serves one request and is then closed.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers
        bool contentLength = true;   // false: the body ends when the connection closes
        int announcedLength = -1;    // Content-Length to claim; -1: the body's size
        int chunkSize = 0;           // >0: the body goes out in pieces of this size...
        int chunkDelayMs = 0;        // ...with this pause between them
        int breakAfter = -1;         // >=0: close the connection after this many body bytes
        int stallAfter = -1;         // >=0: after this many body bytes send nothing more, but keep
                                     // the connection open
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;             // with the query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // "http://127.0.0.1:<port>" + path
    QByteArray url(const QByteArray& path) const;
    quint16 port() const;

    void setResponse(const QByteArray& path, const Response& response);
    void setBody(const QByteArray& path, const QByteArray& body, int status = 200);
    // A redirect (302) from path to location (absolute or relative).
    void setRedirect(const QByteArray& path, const QByteArray& location, int status = 302);
    void clear();

    QList<Request> requests;
    // Requests for one path, in order.
    QList<Request> requestsFor(const QByteArray& path) const;

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Request& request);
    void sendBody(QPointer<QTcpSocket> socket, QByteArray body, int chunk, int delay, int sent,
                  bool close = true);

    QTcpServer* m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
