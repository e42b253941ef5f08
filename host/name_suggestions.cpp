/*
 * Builds PubChem autocomplete paths, reads compound names out of the JSON answers, and runs one
 * suggestion request at a time through a PubchemClient it either owns or shares. ask cancels any
 * running request, then sends the path with the JSON size cap. It hands the reply to the caller as
 * a list of names plus a flag saying whether the service answered. request_ holds the running
 * request's id and drops to 0 once the request ends or is cancelled.
 */
#include "host/name_suggestions.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bondscape {

QByteArray suggestionPath(const QString& term) {
    // Each term becomes one encoded segment, so a slash cannot add path segments. For example,
    // "caf fe" gives "/rest/autocomplete/compound/caf%20fe/json?limit=8".
    return "/rest/autocomplete/compound/" + percentEncodeSegment(term) + "/json?limit=8";
}

QStringList suggestionsFrom(const QByteArray& json) {
    QStringList out;
    // A body that is not JSON, or lacks either key, yields an empty array and so an empty list.
    const QJsonArray names =
        pubchemJson(json).value("dictionary_terms").toObject().value("compound").toArray();
    for (const QJsonValue& v : names)
        if (v.isString() && !v.toString().trimmed().isEmpty()) out << v.toString().trimmed();
    return out;
}

NameSuggestions::NameSuggestions(QString origin, QObject* parent)
    : QObject(parent), ownClient_(std::make_unique<PubchemClient>(std::move(origin))),
      client_(*ownClient_) {}

NameSuggestions::NameSuggestions(PubchemClient& client, QObject* parent)
    : QObject(parent), client_(client) {}

NameSuggestions::~NameSuggestions() {
    // Cancelling here ensures the callback, which captures this, never runs on a destroyed object.
    cancel();
}

void NameSuggestions::cancel() {
    // Ids start at 1, so cancelling with 0 or with an already ended id finds no entry and does
    // nothing.
    client_.cancel(request_);
    request_ = 0;
}

void NameSuggestions::ask(const QString& term, std::function<void(const QStringList&, bool)> done) {
    cancel();
    // With no origin set, done is never called.
    if (!client_.enabled()) return;
    request_ = client_.get(suggestionPath(term), kPubchemJsonMaxBytes,
                           [this, done = std::move(done)](const PubchemReply& reply) {
                               // The id is cleared before done runs, so an ask from inside done
                               // keeps the fresh id it stores.
                               request_ = 0;
                               if (reply.answered())
                                   done(suggestionsFrom(reply.body), true);
                               else if (reply.outcome == PubchemReply::Outcome::NotFound)
                                   done({}, true); // nothing by that name
                               else
                                   done({}, false);
                           });
}

} // namespace bondscape
