/*
 * Fetches one 2D structure-data record at a time through a PubchemClient it either owns or shares.
 * fetch checks the query and the origin, builds the target path and calls attempt. attempt sends a
 * GET with the record size cap, and answered either schedules a retry on a busy reply or ends the
 * lookup. finish runs the stored done_ once and clears it; cancel and the destructor stop the
 * retry timer and the running request.
 */
#include "host/structure_lookup.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <QTimer>

namespace bondscape {

QByteArray lookupPath(const QString& kind, const QString& trimmedQuery) {
    // Every kind other than "smiles" uses the name segment.
    const QByteArray segment = kind == QStringLiteral("smiles") ? "smiles" : "name";
    return "/rest/pug/compound/" + segment + "/" + percentEncodeSegment(trimmedQuery) +
           "/record/SDF/";
}

StructureLookup::StructureLookup(QString origin, QObject* parent)
    : StructureLookup(std::make_unique<PubchemClient>(std::move(origin)), nullptr, parent) {}

StructureLookup::StructureLookup(PubchemClient& client, QObject* parent)
    : StructureLookup(nullptr, &client, parent) {}

StructureLookup::StructureLookup(std::unique_ptr<PubchemClient> own, PubchemClient* shared,
                                 QObject* parent)
    : QObject(parent), ownClient_(std::move(own)), client_(shared ? *shared : *ownClient_),
      retryTimer_(new QTimer(this)) {
    retryTimer_->setSingleShot(true);
    retryTimer_->setTimerType(Qt::PreciseTimer); // the waits are part of the service's terms
    connect(retryTimer_, &QTimer::timeout, this, [this] {
        // The flag is cleared before the new request starts, so running() tracks that request.
        retryPending_ = false;
        attempt();
    });
}

StructureLookup::~StructureLookup() {
    // done_ is cleared first, so the cancel below does not call back with "Lookup cancelled"
    // during destruction.
    done_ = nullptr;
    cancel();
}

void StructureLookup::fetch(const QString& kind, const QString& query, Done done) {
    // A lookup still running gets "Lookup cancelled" before this one starts.
    cancel();
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        // This early refusal and the two below run done synchronously, before fetch returns.
        done(LookupResult{std::nullopt, QStringLiteral("Enter a value first")});
        return;
    }
    if (!client_.enabled()) {
        done(LookupResult{std::nullopt,
                          QStringLiteral("Structure lookups are turned off: no PubChem address "
                                         "is set.")});
        return;
    }
    // A default PubchemReply has the outcome Refused, so failure() gives "Could not start lookup:
    // <refusal>.".
    if (const QString refusal = client_.originRefusal(); !refusal.isEmpty()) {
        PubchemReply refused;
        refused.detail = refusal;
        done(LookupResult{std::nullopt, refused.failure()});
        return;
    }
    // For example, kind "smiles" and query " CCO " give
    // "/rest/pug/compound/smiles/CCO/record/SDF/?record_type=2d".
    target_ = lookupPath(kind, trimmed) + "?record_type=2d";
    done_ = std::move(done);
    // attempt increments first, so the first request is attempt 1.
    attemptNo_ = 0;
    attempt();
}

void StructureLookup::cancel() {
    retryTimer_->stop();
    retryPending_ = false;
    client_.cancel(request_);
    request_ = 0;
    // done is called only while a lookup is outstanding.
    if (done_) finish(LookupResult{std::nullopt, QStringLiteral("Lookup cancelled")});
}

void StructureLookup::attempt() {
    ++attemptNo_;
    request_ = client_.get(target_, kPubchemRecordMaxBytes,
                           [this](const PubchemReply& reply) { answered(reply); });
}

void StructureLookup::answered(const PubchemReply& reply) {
    request_ = 0;
    if (reply.outcome == PubchemReply::Outcome::Busy && attemptNo_ < kLookupAttempts) {
        retryPending_ = true;
        // The waits grow with the attempt number: 350 ms after attempt 1 and 700 ms after attempt
        // 2. A busy reply to attempt 3 ends the lookup as "Lookup failed (503)".
        retryTimer_->start(kLookupRetryStepMs * attemptNo_);
        return;
    }
    if (!reply.answered()) {
        finish({std::nullopt, reply.failure()});
        return;
    }
    // A stateless decoder over the whole body reports invalid UTF-8 through hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(reply.body);
    if (utf8.hasError()) {
        finish({std::nullopt,
                QStringLiteral("Could not read structure data: the answer is not UTF-8 text")});
        return;
    }
    finish({text, {}});
}

void StructureLookup::finish(LookupResult result) {
    // done_ is cleared before the call, so a fetch from inside done keeps its new callback and a
    // later cancel does not call the old one.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

LookupResult StructureLookup::fetchAndWait(const QString& kind, const QString& query) {
    LookupResult out;
    bool over = false;
    QEventLoop loop;
    fetch(kind, query, [&](const LookupResult& r) {
        out = r;
        over = true;
        loop.quit();
    });
    // fetch may already have called done, and quit before exec has no effect; without this check,
    // a refused query would wait forever.
    if (!over) loop.exec();
    return out;
}

} // namespace bondscape
