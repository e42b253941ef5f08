/*
 * Builds PubChem request paths for a SMILES, reads the IUPAC name or first CAS number out of the
 * JSON answer, and runs such requests as a queue, one at a time. request() queues the name and CAS
 * jobs that are neither cached nor pending and starts next() when nothing runs; next() moves the
 * front job into running_ and sends it; replied() caches a definitive answer, emits answered and
 * calls next() again, so the queue drains in order. The cache is keyed on the fact and the SMILES.
 */
#include "host/compound_names.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bondscape {
namespace {

// The int half of a cache key: Name is 0, every other fact 1.
int key(CompoundFact f) {
    return f == CompoundFact::Name ? 0 : 1;
}

} // namespace

QByteArray compoundFactPath(CompoundFact fact, const QString& smiles) {
    return "/rest/pug/compound/smiles/" + percentEncodeSegment(smiles) +
           (fact == CompoundFact::Name ? "/property/IUPACName/JSON" : "/xrefs/RN/JSON");
}

QString compoundFactFrom(CompoundFact fact, const QByteArray& json) {
    const QJsonObject root = pubchemJson(json);
    if (fact == CompoundFact::Name) {
        const QJsonArray props =
            root.value("PropertyTable").toObject().value("Properties").toArray();
        const QString name =
            props.isEmpty() ? QString() : props.first().toObject().value("IUPACName").toString();
        // Compared trimmed and lower-cased, so "Oxidane" matches too; any other name is returned
        // with its own case and spacing.
        const QString plain = name.trimmed().toLower();
        if (plain == "oxidane") return QStringLiteral("water");
        if (plain == "azane") return QStringLiteral("ammonia");
        return name;
    }
    const QJsonArray info = root.value("InformationList").toObject().value("Information").toArray();
    if (info.isEmpty()) return {};
    const QJsonArray rn = info.first().toObject().value("RN").toArray();
    return rn.isEmpty() ? QString() : rn.first().toString();
}

// ownClient_ is declared before client_, so it exists by the time client_ binds to it.
CompoundNames::CompoundNames(QString origin, QObject* parent)
    : QObject(parent), ownClient_(std::make_unique<PubchemClient>(std::move(origin))),
      client_(*ownClient_) {}

CompoundNames::CompoundNames(PubchemClient& client, QObject* parent)
    : QObject(parent), client_(client) {}

// Also cancels the request in flight, whose reply handler captures this.
CompoundNames::~CompoundNames() {
    cancelAll();
}

void CompoundNames::request(const QString& smiles) {
    // A disabled client or an empty SMILES queues nothing and emits nothing.
    if (!client_.enabled() || smiles.isEmpty()) return;
    for (CompoundFact f : {CompoundFact::Name, CompoundFact::Cas})
        if (!known(f, smiles) && !pending(f, smiles)) queue_.push_back({f, smiles});
    // While a job runs, its reply's next() reaches the newly queued jobs.
    if (!running_) next();
}

std::optional<QString> CompoundNames::known(CompoundFact fact, const QString& smiles) const {
    auto it = cache_.find({key(fact), smiles});
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

bool CompoundNames::pending(CompoundFact fact, const QString& smiles) const {
    if (running_ && running_->fact == fact && running_->smiles == smiles) return true;
    for (const Job& j : queue_)
        if (j.fact == fact && j.smiles == smiles) return true;
    return false;
}

void CompoundNames::cancelAll() {
    queue_.clear();
    running_.reset();
    client_.cancel(request_);
    request_ = 0;
}

void CompoundNames::next() {
    if (queue_.empty()) {
        running_.reset();
        return;
    }
    // running_ is set before the request goes out so replied() knows which job the answer belongs
    // to.
    running_ = queue_.front();
    queue_.pop_front();
    request_ = client_.get(compoundFactPath(running_->fact, running_->smiles), kPubchemJsonMaxBytes,
                           [this](const PubchemReply& reply) { replied(reply); });
}

void CompoundNames::replied(const PubchemReply& reply) {
    request_ = 0;
    // After cancelAll running_ is empty, so a late reply is dropped without caching or emitting.
    if (!running_) return;
    // Copied because a slot connected to answered may call request() or cancelAll() and change
    // running_.
    const Job job = *running_;
    // An answer and "no such compound" are kept; anything else is asked again on a later
    // refresh.
    if (reply.definitive())
        cache_[{key(job.fact), job.smiles}] =
            reply.answered() ? compoundFactFrom(job.fact, reply.body) : QString();
    Q_EMIT answered(job.smiles); // no longer pending, known or not
    next();
}

} // namespace bondscape
