#pragma once
// The one client of the PubChem service: structure lookups, names and CAS numbers for the
// analysis cards, and name suggestions all ask through it. It checks the address, sends each
// request with one network manager, gives it one time limit and a size cap, and sorts what
// comes back into a few outcomes with one sentence each, so every caller reads the service the
// same defensive way. Requests run asynchronously; the window never waits on the network.
#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QNetworkReply;
class QTimer;

namespace bondscape {

class SettingsStore;

// The service's origin: BONDSCAPE_PUBCHEM_URL when set (even empty), else the setting, else
// PubChem's public address. Empty means nothing is asked.
QString pubchemOrigin(const SettingsStore* settings);

// The query's UTF-8 bytes with everything but A-Z a-z 0-9 - . _ ~ written as %XX.
QByteArray percentEncodeSegment(const QString& text);

// The time one request may take, start to end.
inline constexpr int kPubchemTimeoutMs = 15000;
// The largest answers read: a structure-data record, and the JSON of names and suggestions.
inline constexpr qint64 kPubchemRecordMaxBytes = 32 * 1024 * 1024;
inline constexpr qint64 kPubchemJsonMaxBytes = 1024 * 1024;

// How a request ended.
struct PubchemReply {
    enum class Outcome {
        Answer,      // a successful status; `body` holds the answer
        NotFound,    // 404: the service has no such compound
        Busy,        // 503: the service asks to be asked again later
        Failed,      // any other unsuccessful status
        TooLarge,    // the answer ran past its cap and was dropped
        TimedOut,    // no complete answer within the time limit
        Unreachable, // no answer at all (refused connection, unknown host, TLS)
        Refused      // nothing was sent: no address, or one that is not a web origin
    };
    Outcome outcome = Outcome::Refused;
    int status = 0;
    QByteArray body;
    qint64 maxBytes = 0;
    QString detail; // the network's own words, for an unreachable service

    bool answered() const { return outcome == Outcome::Answer; }
    // An answer or "no such compound"; anything else may come out otherwise when asked again.
    bool definitive() const { return outcome == Outcome::Answer || outcome == Outcome::NotFound; }
    // The sentence for the user when there is no answer.
    QString failure() const;
};

// The JSON object an answer holds; an empty object for anything else (not JSON, a list).
QJsonObject pubchemJson(const QByteArray& body);

class PubchemClient : public QObject {
    Q_OBJECT
public:
    explicit PubchemClient(QString origin, QObject* parent = nullptr);
    ~PubchemClient() override;

    const QString& origin() const { return origin_; }
    bool enabled() const { return !origin_.isEmpty(); }
    // Empty when requests may be sent, else why not: "no PubChem address is set" or "the
    // PubChem address "…" is not a web origin".
    QString originRefusal() const;

    using Request = quint64;
    using Done = std::function<void(const PubchemReply&)>;
    // Asks for the origin followed by `target` ("/rest/...", with its query). `done` runs
    // exactly once, later (never from inside this call), unless the request is cancelled
    // first; a request that cannot be sent ends as Refused.
    Request get(const QByteArray& target, qint64 maxBytes, Done done);
    // Ends the request without its `done`; nothing for one already over.
    void cancel(Request request);
    bool running(Request request) const { return pending_.count(request) != 0; }

private:
    struct Pending {
        Done done;
        QNetworkReply* reply = nullptr;
        QTimer* timer = nullptr;
        qint64 maxBytes = 0;
        bool timedOut = false;
        bool tooLarge = false;
    };
    void finished(Request request);
    void end(Request request, PubchemReply reply);

    QString origin_;
    QNetworkAccessManager net_;
    std::map<Request, Pending> pending_;
    Request last_ = 0;
};

} // namespace bondscape
