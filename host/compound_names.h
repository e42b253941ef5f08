#pragma once
// IUPAC names and CAS numbers of drawn molecules from PubChem, for the analysis cards. Only
// asked for when the user has turned online names on and a PubChem address is set. Requests go
// one at a time; a definitive answer (a value, or "no such compound") is kept for the session,
// a failure (network, busy service, timeout) is not, so the next refresh asks again.
#include "host/pubchem_client.h"

#include <QObject>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace bondscape {

enum class CompoundFact { Name, Cas };

// "/rest/pug/compound/smiles/<encoded>/property/IUPACName/JSON" or ".../xrefs/RN/JSON".
QByteArray compoundFactPath(CompoundFact fact, const QString& smiles);
// The name or number in a PubChem answer; "oxidane" and "azane" read as "water" and "ammonia".
// Empty when the answer holds none.
QString compoundFactFrom(CompoundFact fact, const QByteArray& json);

class CompoundNames : public QObject {
    Q_OBJECT
public:
    // With a client of its own for `origin`, or asking through a shared one that outlives it.
    explicit CompoundNames(QString origin, QObject* parent = nullptr);
    explicit CompoundNames(PubchemClient& client, QObject* parent = nullptr);
    ~CompoundNames() override;

    // Queues the name and CAS requests for a SMILES not yet known or in flight.
    void request(const QString& smiles);
    // The cached answer: none while unknown, empty when PubChem has none.
    std::optional<QString> known(CompoundFact fact, const QString& smiles) const;
    bool pending(CompoundFact fact, const QString& smiles) const;
    void cancelAll();

Q_SIGNALS:
    // A request for this SMILES ended (with an answer or a failure).
    void answered(const QString& smiles);

private:
    struct Job {
        CompoundFact fact;
        QString smiles;
    };
    void next();
    void replied(const PubchemReply& reply);

    std::unique_ptr<PubchemClient> ownClient_; // when made for an origin
    PubchemClient& client_;
    std::deque<Job> queue_;
    std::optional<Job> running_;
    PubchemClient::Request request_ = 0;
    std::map<std::pair<int, QString>, QString> cache_;
};

} // namespace bondscape
