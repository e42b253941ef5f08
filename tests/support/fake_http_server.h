/*
 * Serves canned HTTP replies from an ephemeral local port. The constructor queues the replies and
 * starts listening, and each accepted socket sends its data to serve(). serve() gathers the
 * request head, records the target and arrival time, then answers with the next queued reply and
 * closes the connection. Clients find the server through origin().
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the tests: answers each request with the next canned
// reply and records what it was asked and when.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <initializer_list>
#include <map>
#include <vector>

namespace bondscape::test {

struct CannedReply {
    int status = 200;
    QByteArray body;
};

class FakeHttpServer : public QObject {
public:
    FakeHttpServer(std::initializer_list<CannedReply> replies)
        : FakeHttpServer(std::vector<CannedReply>(replies)) {}
    explicit FakeHttpServer(std::vector<CannedReply> replies)
        : replies_(replies.begin(), replies.end()) {
        clock_.start();
        // Port 0 lets the system pick a free port, which origin() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString origin() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    }
    // The request targets ("/rest/...?..."), in arrival order, and their arrival times (ms).
    const std::vector<QByteArray>& targets() const { return targets_; }
    const std::vector<double>& times() const { return times_; }

private:
    void serve(QTcpSocket* s) {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        // A request can arrive in pieces, so bytes build up per socket until the blank line that
        // ends the headers.
        if (!buf.contains("\r\n\r\n")) return;
        // From a request line such as "GET /rest/a?b HTTP/1.1", the second field is the target; a
        // line without a space records an empty target.
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        buf.clear();
        targets_.push_back(first.size() > 1 ? first[1] : QByteArray());
        times_.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
        // When the queue runs out, every later request gets status 500 with an empty body.
        CannedReply r = replies_.empty() ? CannedReply{500, {}} : replies_.front();
        if (!replies_.empty()) replies_.pop_front();
        s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " +
                 QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
        // Each connection carries one exchange, and its disconnected signal schedules the socket
        // for deletion.
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::deque<CannedReply> replies_;
    std::map<QTcpSocket*, QByteArray> pending_;
    std::vector<QByteArray> targets_;
    std::vector<double> times_;
    QElapsedTimer clock_;
};

} // namespace bondscape::test
