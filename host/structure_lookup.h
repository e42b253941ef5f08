#pragma once
// Fetching a compound's two-dimensional structure-data record from PubChem by name, SMILES or
// CAS number, through the PubChem client (its time limit per attempt, its size cap). A busy
// service is asked twice more after growing waits. The host passes the answer through as
// text; the engine reads it.
#include "host/pubchem_client.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace bondscape {

// The structure-data text, or the sentence saying why there is none.
struct LookupResult {
    std::optional<QString> text;
    QString error;
};

// "/rest/pug/compound/<smiles|name>/<encoded>/record/SDF/" for a trimmed query.
QByteArray lookupPath(const QString& kind, const QString& trimmedQuery);

inline constexpr int kLookupAttempts = 3;
inline constexpr int kLookupRetryStepMs = 350;

// One lookup at a time; starting another cancels the one running.
class StructureLookup : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const LookupResult&)>;
    // With a client of its own for `origin`, or asking through a shared one that outlives it.
    explicit StructureLookup(QString origin, QObject* parent = nullptr);
    explicit StructureLookup(PubchemClient& client, QObject* parent = nullptr);
    ~StructureLookup() override;

    // Calls `done` exactly once, later (never from inside this call) unless the query is
    // refused at once, in which case `done` has run when this returns.
    void fetch(const QString& kind, const QString& query, Done done);
    void cancel();
    bool running() const { return client_.running(request_) || retryPending_; }

    // Runs a lookup to its end, processing events meanwhile (the command-line tool, tests).
    LookupResult fetchAndWait(const QString& kind, const QString& query);

private:
    StructureLookup(std::unique_ptr<PubchemClient> own, PubchemClient* shared, QObject* parent);
    void attempt();
    void answered(const PubchemReply& reply);
    void finish(LookupResult result);

    std::unique_ptr<PubchemClient> ownClient_; // when made for an origin
    PubchemClient& client_;
    QByteArray target_;
    Done done_;
    PubchemClient::Request request_ = 0;
    QTimer* retryTimer_ = nullptr;
    int attemptNo_ = 0;
    bool retryPending_ = false;
};

} // namespace bondscape
