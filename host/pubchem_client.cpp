/*
 * Runs every PubChem GET through one network manager. It resolves the origin, percent-encodes path
 * segments and accepts only a bare web origin. Each request gets a rising id and a Pending entry
 * holding its callback, reply, timer, cap and flags. The timer and progress handlers set timedOut
 * or tooLarge and abort the reply, and finished sorts the ended reply into one outcome. end erases
 * the entry before the callback runs; cancel erases it without calling back.
 */
#include "host/pubchem_client.h"

#include "host/settings_store.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace bondscape {

QString pubchemOrigin(const SettingsStore* settings) {
    // Being set wins even when the value is empty, which turns the client off.
    if (qEnvironmentVariableIsSet("BONDSCAPE_PUBCHEM_URL"))
        return qEnvironmentVariable("BONDSCAPE_PUBCHEM_URL").trimmed();
    if (settings)
        if (auto v = settings->value(settings_keys::kPubchemUrl)) return v->trimmed();
    return QString::fromLatin1(settings_keys::kPubchemDefault);
}

QByteArray percentEncodeSegment(const QString& text) {
    static const char* hex = "0123456789ABCDEF";
    QByteArray out;
    for (char ch : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        // Only the unreserved URI characters pass through unchanged. For example, "é" is the UTF-8
        // bytes C3 A9 and becomes "%C3%A9", while "/" becomes "%2F".
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.append(ch);
        } else {
            out.append('%');
            // The high four bits give the first hex digit and the low four bits the second.
            out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
        }
    }
    return out;
}

QString PubchemReply::failure() const {
    switch (outcome) {
    case Outcome::Answer:
        return {};
    case Outcome::NotFound:
        return QStringLiteral("Not found on PubChem");
    case Outcome::Busy:
    case Outcome::Failed:
        // A 503 after the last retry reads "Lookup failed (503)", the same as any other bad
        // status.
        return QStringLiteral("Lookup failed (%1)").arg(status);
    case Outcome::TooLarge:
        return QStringLiteral("Could not read structure data: the answer is larger than %1 MB")
            .arg(maxBytes / (1024 * 1024));
    case Outcome::TimedOut:
        return QStringLiteral("Lookup unavailable: no answer within %1 seconds")
            .arg(kPubchemTimeoutMs / 1000);
    case Outcome::Unreachable:
        return QStringLiteral("Lookup unavailable: ") + detail;
    case Outcome::Refused:
        return QStringLiteral("Could not start lookup: ") + detail + QStringLiteral(".");
    }
    return {};
}

QJsonObject pubchemJson(const QByteArray& body) {
    // Unparsable text gives a null document, and object() of a null document or of an array is an
    // empty object.
    return QJsonDocument::fromJson(body).object();
}

PubchemClient::PubchemClient(QString origin, QObject* parent)
    : QObject(parent), origin_(std::move(origin)) {}

PubchemClient::~PubchemClient() {
    // cancel erases the entry, so begin() moves on each pass; no pending callback runs.
    while (!pending_.empty())
        cancel(pending_.begin()->first);
}

QString PubchemClient::originRefusal() const {
    if (origin_.isEmpty()) return QStringLiteral("no PubChem address is set");
    // Only a bare web origin: no user, path, query or fragment to smuggle into a request.
    const QUrl origin(origin_, QUrl::StrictMode);
    const bool web = origin.scheme() == "https" || origin.scheme() == "http";
    if (!origin.isValid() || !web || origin.host().isEmpty() || !origin.userInfo().isEmpty() ||
        (origin.path() != "" && origin.path() != "/") || origin.hasQuery() || origin.hasFragment())
        return QStringLiteral("the PubChem address \"%1\" is not a web origin").arg(origin_);
    return {};
}

PubchemClient::Request PubchemClient::get(const QByteArray& target, qint64 maxBytes, Done done) {
    // Pre-increment makes the first id 1, so 0 never names a request.
    const Request id = ++last_;
    // The entry is made before any check, so a refused request still ends through end and its
    // callback.
    Pending& p = pending_[id];
    p.done = std::move(done);
    p.maxBytes = maxBytes;
    const QString refusal = originRefusal();
    const QUrl url = refusal.isEmpty()
                         ? QUrl::fromEncoded(QUrl(origin_).toEncoded(QUrl::RemovePath) + target,
                                             QUrl::StrictMode)
                         : QUrl();
    if (!url.isValid()) {
        PubchemReply r;
        r.outcome = PubchemReply::Outcome::Refused;
        r.detail =
            refusal.isEmpty() ? QStringLiteral("the request is not a valid address") : refusal;
        // Answered later like every request, so callers meet one order of events.
        QTimer::singleShot(0, this, [this, id, r] { end(id, r); });
        return id;
    }
    QNetworkRequest request(url);
    // With this policy, redirects are followed except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    p.reply = net_.get(request);
    p.timer = new QTimer(this);
    p.timer->setSingleShot(true);
    connect(p.timer, &QTimer::timeout, this, [this, id] {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        it->second.timedOut = true;
        // Aborting makes the reply emit finished, where timedOut picks the outcome.
        it->second.reply->abort();
    });
    connect(p.reply, &QNetworkReply::downloadProgress, this, [this, id](qint64 received, qint64) {
        auto it = pending_.find(id);
        // The cap is checked against bytes actually received, not a declared length. With a
        // 1048576-byte cap, progress of 1048577 aborts the request.
        if (it == pending_.end() || received <= it->second.maxBytes) return;
        it->second.tooLarge = true;
        it->second.reply->abort();
    });
    connect(p.reply, &QNetworkReply::finished, this, [this, id] { finished(id); });
    // The limit covers the whole request, from sending to the last byte.
    p.timer->start(kPubchemTimeoutMs);
    return id;
}

void PubchemClient::cancel(Request request) {
    auto it = pending_.find(request);
    if (it == pending_.end()) return;
    // The entry is removed first, so signals raised by the abort below find nothing to act on.
    Pending p = std::move(it->second);
    pending_.erase(it);
    if (p.timer) {
        p.timer->stop();
        p.timer->deleteLater();
    }
    if (p.reply) {
        // Disconnecting keeps abort's finished signal from reaching this client.
        p.reply->disconnect(this);
        p.reply->abort();
        p.reply->deleteLater();
    }
}

void PubchemClient::finished(Request request) {
    auto it = pending_.find(request);
    if (it == pending_.end()) return;
    Pending& p = it->second;
    QNetworkReply* r = p.reply;
    p.reply = nullptr;
    // Not deleted here: the time limit's own signal may be what ended the request.
    p.timer->stop();
    p.timer->deleteLater();
    p.timer = nullptr;
    // deleteLater keeps the reply alive for the reads below, until control returns to the event
    // loop.
    r->deleteLater();
    const QVariant statusAttr = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    PubchemReply reply;
    // With no HTTP status (failed connection, or aborted before headers), the status is 0.
    reply.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    reply.maxBytes = p.maxBytes;
    using Outcome = PubchemReply::Outcome;
    // The flags are checked before the status, because an aborted reply may already carry a 2xx
    // status.
    if (p.tooLarge) {
        reply.outcome = Outcome::TooLarge;
    } else if (p.timedOut) {
        reply.outcome = Outcome::TimedOut;
    } else if (reply.status == 0) {
        reply.outcome = Outcome::Unreachable;
        reply.detail = r->errorString();
    } else if (reply.status >= 200 && reply.status <= 299) {
        // Read no further than the cap, whatever the progress reports said.
        reply.body = r->read(p.maxBytes + 1);
        // Reading one byte past the cap exposes an oversized body: with a 1048576-byte cap,
        // 1048577 bytes read means TooLarge and the body is cleared.
        reply.outcome = reply.body.size() > p.maxBytes ? Outcome::TooLarge : Outcome::Answer;
        if (!reply.answered()) reply.body.clear();
    } else {
        // 404 and 503 get their own outcomes; any other non-2xx status, including an unfollowed
        // 3xx, is Failed.
        reply.outcome = reply.status == 404   ? Outcome::NotFound
                        : reply.status == 503 ? Outcome::Busy
                                              : Outcome::Failed;
    }
    end(request, std::move(reply));
}

void PubchemClient::end(Request request, PubchemReply reply) {
    auto it = pending_.find(request);
    if (it == pending_.end()) return;
    // Because the entry is erased first, running(request) is already false inside done.
    Done done = std::move(it->second.done);
    pending_.erase(it);
    // The caller may ask again from inside `done`: the request is over before it runs.
    if (done) done(reply);
}

} // namespace bondscape
