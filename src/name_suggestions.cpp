/*
 * Fetches autocomplete names for a typed term from the service at origin_ and passes them to a
 * callback. Each ask cancels the previous request, so only the latest term's callback can run. A
 * single-shot timer and a 1 MiB download cap abort slow or oversized answers, which then report ok
 * as false.
 */
#include "src/name_suggestions.h"

#include "src/structure_lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace bondscape {

QByteArray suggestionPath(const QString& term) {
    return "/rest/autocomplete/compound/" + percentEncodeSegment(term) + "/json?limit=8";
}

QStringList suggestionsFrom(const QByteArray& json) {
    QStringList out;
    const QJsonArray names = QJsonDocument::fromJson(json)
                                 .object()
                                 .value("dictionary_terms")
                                 .toObject()
                                 .value("compound")
                                 .toArray();
    for (const QJsonValue& v : names)
        if (v.isString() && !v.toString().trimmed().isEmpty()) out << v.toString().trimmed();
    return out;
}

NameSuggestions::NameSuggestions(QString origin, QObject* parent)
    : QObject(parent), origin_(std::move(origin)), timeout_(new QTimer(this)) {
    timeout_->setSingleShot(true);
    timeout_->setInterval(kLookupAttemptMs);
    connect(timeout_, &QTimer::timeout, this, [this] {
        if (reply_) reply_->abort();
    });
}

NameSuggestions::~NameSuggestions() {
    cancel();
}

void NameSuggestions::cancel() {
    timeout_->stop();
    if (reply_) {
        QNetworkReply* r = reply_;
        reply_ = nullptr;
        // Disconnecting before the abort keeps the aborted reply's finished signal from running
        // the old callback.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void NameSuggestions::ask(const QString& term, std::function<void(const QStringList&, bool)> done) {
    cancel();
    // With no origin the request is never made and done is never called.
    if (origin_.isEmpty()) return;
    QNetworkRequest request(QUrl(origin_ + QString::fromLatin1(suggestionPath(term))));
    request.setMaximumRedirectsAllowed(0);
    QNetworkReply* reply = net_.get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64) {
        if (got > 1024 * 1024 && reply_) reply_->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        timeout_->stop();
        reply->deleteLater();
        // A reply that is no longer current is only deleted, and its callback is dropped.
        if (reply_ != reply) return;
        reply_ = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 200 is parsed and a 404 is answered with no names. Any other outcome, a timeout abort
        // included, reports ok as false.
        if (reply->error() == QNetworkReply::NoError && status == 200)
            done(suggestionsFrom(reply->read(1024 * 1024)), true);
        else if (status == 404)
            done({}, true); // nothing by that name
        else
            done({}, false);
    });
    timeout_->start();
}

} // namespace bondscape
