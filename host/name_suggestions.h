#pragma once
// Compound names PubChem suggests for what the user types into the command palette, asked
// through the PubChem client. One request at a time: a new term cancels the one running.
#include "host/pubchem_client.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace bondscape {

// "/rest/autocomplete/compound/<encoded>/json?limit=8".
QByteArray suggestionPath(const QString& term);
// The names in an autocomplete answer, in its order.
QStringList suggestionsFrom(const QByteArray& json);

class NameSuggestions : public QObject {
    Q_OBJECT
public:
    // With a client of its own for `origin`, or asking through a shared one that outlives it.
    explicit NameSuggestions(QString origin, QObject* parent = nullptr);
    explicit NameSuggestions(PubchemClient& client, QObject* parent = nullptr);
    ~NameSuggestions() override;
    bool available() const { return client_.enabled(); }

    // `done(names, ok)` runs once unless cancelled; ok is false when the service could not
    // be reached.
    void ask(const QString& term, std::function<void(const QStringList&, bool)> done);
    void cancel();

private:
    std::unique_ptr<PubchemClient> ownClient_; // when made for an origin
    PubchemClient& client_;
    PubchemClient::Request request_ = 0;
};

} // namespace bondscape
