/*
 * Looks up a compound's IUPAC name and CAS number from the service at origin_, one HTTP request at
 * a time. request queues a Name job and a Cas job for each SMILES, skipping facts that are already
 * cached or pending. next moves the front job into running_ and starts its GET and the timer.
 * finished stores the answer in cache_, emits answered and calls next. cache_ is keyed by (fact,
 * smiles), and an empty string there means the service has no such value.
 */
#include "src/compound_names.h"

#include "src/structure_lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace bondscape {
namespace {

// Caps both the downloadProgress abort and the read in finished at 1 MiB.
constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

// Name maps to 0 and any other fact to 1, forming the fact half of the cache key.
int key(CompoundFact f) {
    return f == CompoundFact::Name ? 0 : 1;
}

} // namespace

QByteArray compoundFactPath(CompoundFact fact, const QString& smiles) {
    // For example, Name with "CCO" gives "/rest/pug/compound/smiles/CCO/property/IUPACName/JSON",
    // since plain letters need no percent-encoding.
    return "/rest/pug/compound/smiles/" + percentEncodeSegment(smiles) +
           (fact == CompoundFact::Name ? "/property/IUPACName/JSON" : "/xrefs/RN/JSON");
}

QString compoundFactFrom(CompoundFact fact, const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    if (fact == CompoundFact::Name) {
        const QJsonArray props =
            root.value("PropertyTable").toObject().value("Properties").toArray();
        const QString name =
            props.isEmpty() ? QString() : props.first().toObject().value("IUPACName").toString();
        // Trimming and lowercasing are used only for the comparison. Any other name is returned
        // exactly as the service wrote it.
        const QString plain = name.trimmed().toLower();
        if (plain == "oxidane") return QStringLiteral("water");
        if (plain == "azane") return QStringLiteral("ammonia");
        return name;
    }
    const QJsonArray info = root.value("InformationList").toObject().value("Information").toArray();
    // Missing levels read as empty objects and arrays, so a malformed or non-JSON answer yields an
    // empty string rather than failing.
    if (info.isEmpty()) return {};
    const QJsonArray rn = info.first().toObject().value("RN").toArray();
    return rn.isEmpty() ? QString() : rn.first().toString();
}

CompoundNames::CompoundNames(QString origin, QObject* parent)
    : QObject(parent), origin_(std::move(origin)), timeout_(new QTimer(this)) {
    // One single-shot timer covers each attempt. When it fires it aborts the reply, which then
    // finishes with an error and takes the failure path in finished.
    timeout_->setSingleShot(true);
    timeout_->setInterval(kLookupAttemptMs);
    connect(timeout_, &QTimer::timeout, this, [this] {
        if (reply_) reply_->abort();
    });
}

CompoundNames::~CompoundNames() {
    cancelAll();
}

void CompoundNames::request(const QString& smiles) {
    // With no origin nothing is ever queued, so known never fills.
    if (origin_.isEmpty() || smiles.isEmpty()) return;
    for (CompoundFact f : {CompoundFact::Name, CompoundFact::Cas})
        if (!known(f, smiles) && !pending(f, smiles)) queue_.push_back({f, smiles});
    // A request is started only when none is running; otherwise finished picks up the queued jobs
    // in turn.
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
    timeout_->stop();
    // reply_ is cleared and disconnected before the abort, so the finished signal the abort raises
    // cannot reach finished() and start a queued job.
    if (reply_) {
        QNetworkReply* r = reply_;
        reply_ = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void CompoundNames::next() {
    if (queue_.empty()) {
        running_.reset();
        return;
    }
    // running_ stays set while its request runs, and pending reads it there.
    running_ = queue_.front();
    queue_.pop_front();
    QNetworkRequest request(
        QUrl(origin_ + QString::fromLatin1(compoundFactPath(running_->fact, running_->smiles))));
    // Redirects are refused, so a redirecting answer is neither 200 nor 404 and counts as no
    // answer yet.
    request.setMaximumRedirectsAllowed(0);
    reply_ = net_.get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64) {
        // got counts the bytes received so far. Passing the cap aborts the request, which then
        // finishes as a failure.
        if (got > kMaxAnswerBytes && reply_) reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, &CompoundNames::finished);
    timeout_->start();
}

void CompoundNames::finished() {
    timeout_->stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply || !running_) return;
    reply->deleteLater();
    const Job job = *running_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // 200 with a value and 404 ("no such compound") are answers; anything else is asked again
    // on a later refresh.
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // A 200 whose body holds no value caches an empty string, just as a 404 does.
        cache_[{key(job.fact), job.smiles}] =
            compoundFactFrom(job.fact, reply->read(kMaxAnswerBytes));
        Q_EMIT answered(job.smiles);
    } else if (status == 404) {
        cache_[{key(job.fact), job.smiles}] = QString();
        Q_EMIT answered(job.smiles);
    } else {
        // Nothing is cached here, so a later request queues this fact again.
        Q_EMIT answered(job.smiles); // no longer pending, still unknown
    }
    next();
}

} // namespace bondscape
