/*
 * Builds PubChem lookup addresses and runs one asynchronous fetch at a time. fetch checks the
 * query and origin, builds url_ and stores the callback. attempt issues each GET and arms a
 * per-attempt timer. finished sorts the reply into text, a retry after a 503, or an error, and
 * finish hands the result to the callback once by taking it out of done_. cancel and the
 * destructor stop the timers and the reply, and fetchAndWait wraps fetch in a local event loop.
 */
#include "src/structure_lookup.h"

#include "src/settings_store.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

namespace bondscape {

QString pubchemOrigin(const SettingsStore* settings) {
    // Being set is enough here, so an empty BONDSCAPE_PUBCHEM_URL turns lookups off even when a
    // setting exists.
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
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.append(ch);
        } else {
            out.append('%');
            // Each byte becomes two hex digits, high nibble first: a space (0x20) gives %20, and a
            // two-byte UTF-8 letter gives two %XX groups.
            out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
        }
    }
    return out;
}

QByteArray lookupPath(const QString& kind, const QString& trimmedQuery) {
    // Any kind other than "smiles", CAS numbers included, is looked up as a name.
    const QByteArray segment = kind == QStringLiteral("smiles") ? "smiles" : "name";
    return "/rest/pug/compound/" + segment + "/" + percentEncodeSegment(trimmedQuery) +
           "/record/SDF/";
}

StructureLookup::StructureLookup(QString origin, QObject* parent)
    : QObject(parent), origin_(std::move(origin)) {
    attemptTimer_ = new QTimer(this);
    attemptTimer_->setSingleShot(true);
    // Aborting ends the reply; timedOut_ then lets finished report a timeout instead of the
    // abort's network error.
    connect(attemptTimer_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        if (reply_) reply_->abort();
    });
    retryTimer_ = new QTimer(this);
    retryTimer_->setSingleShot(true);
    retryTimer_->setTimerType(Qt::PreciseTimer); // the waits are part of the service's terms
    connect(retryTimer_, &QTimer::timeout, this, [this] {
        retryPending_ = false;
        attempt();
    });
}

StructureLookup::~StructureLookup() {
    // Cleared first so cancel does not call back into an owner that is being destroyed.
    done_ = nullptr;
    cancel();
}

void StructureLookup::fetch(const QString& kind, const QString& query, Done done) {
    // A lookup still running gets its callback with "Lookup cancelled" before the new one starts.
    cancel();
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        done(LookupResult{std::nullopt, QStringLiteral("Enter a value first")});
        return;
    }
    if (origin_.isEmpty()) {
        done(LookupResult{std::nullopt,
                          QStringLiteral("Structure lookups are turned off: no PubChem address "
                                         "is set.")});
        return;
    }
    const QUrl origin(origin_, QUrl::StrictMode);
    const bool web = origin.scheme() == "https" || origin.scheme() == "http";
    // Only a bare scheme, host and optional port are accepted; credentials, a path other than "/",
    // a query or a fragment are refused.
    if (!origin.isValid() || !web || origin.host().isEmpty() || !origin.userInfo().isEmpty() ||
        (origin.path() != "" && origin.path() != "/") || origin.hasQuery() ||
        origin.hasFragment()) {
        done(LookupResult{std::nullopt,
                          QStringLiteral("Could not start lookup: the PubChem address \"%1\" is "
                                         "not a web origin.")
                              .arg(origin_)});
        return;
    }
    QByteArray encoded =
        origin.toEncoded(QUrl::RemovePath) + lookupPath(kind, trimmed) + "?record_type=2d";
    url_ = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    done_ = std::move(done);
    attemptNo_ = 0;
    attempt();
}

void StructureLookup::cancel() {
    retryTimer_->stop();
    retryPending_ = false;
    attemptTimer_->stop();
    if (reply_) {
        QNetworkReply* r = reply_;
        reply_ = nullptr;
        // Disconnecting before the abort keeps finished from handling this reply.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    if (done_) finish(LookupResult{std::nullopt, QStringLiteral("Lookup cancelled")});
}

void StructureLookup::attempt() {
    ++attemptNo_;
    timedOut_ = false;
    tooLarge_ = false;
    QNetworkRequest request(url_);
    // Redirects are followed only when they do not go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = net_.get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Aborts as soon as more than kLookupMaxBytes has arrived, whatever size the server
        // announced.
        if (received > kLookupMaxBytes && reply_) {
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &StructureLookup::finished);
    attemptTimer_->start(kLookupAttemptMs);
}

void StructureLookup::finished() {
    QNetworkReply* r = reply_;
    if (!r) return;
    // Clearing reply_ first makes a late timer or cancel leave this reply alone; deleteLater is
    // used because the reply is still emitting its signal.
    reply_ = nullptr;
    attemptTimer_->stop();
    r->deleteLater();
    const QVariant statusAttr = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    // The size and timeout flags are checked before the status, because those replies were aborted
    // by this class and their status does not say why.
    if (tooLarge_) {
        finish({std::nullopt, QStringLiteral("Could not read structure data: the answer is "
                                             "larger than %1 MB")
                                  .arg(kLookupMaxBytes / (1024 * 1024))});
        return;
    }
    if (timedOut_) {
        finish({std::nullopt, QStringLiteral("Lookup unavailable: no answer within %1 seconds")
                                  .arg(kLookupAttemptMs / 1000)});
        return;
    }
    // No HTTP status means no answer came back at all, for example when the host could not be
    // reached.
    if (status == 0) {
        finish({std::nullopt, QStringLiteral("Lookup unavailable: ") + r->errorString()});
        return;
    }
    if (status >= 200 && status <= 299) {
        const QByteArray body = r->readAll();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(body);
        if (utf8.hasError()) {
            finish({std::nullopt,
                    QStringLiteral("Could not read structure data: the answer is not UTF-8 text")});
            return;
        }
        finish({text, {}});
        return;
    }
    // A busy service is retried after 350 ms, then after 700 ms; a third 503 falls through to
    // "Lookup failed (503)".
    if (status == 503 && attemptNo_ < kLookupAttempts) {
        retryPending_ = true;
        retryTimer_->start(kLookupRetryStepMs * attemptNo_);
        return;
    }
    if (status == 404) {
        finish({std::nullopt, QStringLiteral("Not found on PubChem")});
        return;
    }
    finish({std::nullopt, QStringLiteral("Lookup failed (%1)").arg(status)});
}

void StructureLookup::finish(LookupResult result) {
    // Taking the callback out before calling it lets that callback start a new fetch without the
    // new callback being cleared or cancelled.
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
    // over is already true when fetch refused the query at once; exec would then wait for a quit
    // that never comes.
    if (!over) loop.exec();
    return out;
}

} // namespace bondscape
