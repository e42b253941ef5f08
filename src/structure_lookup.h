#pragma once
// Fetching a compound's two-dimensional structure-data record from PubChem by name, SMILES or
// CAS number. The request runs asynchronously (the window never waits on the network), retries
// a busy service twice, gives each attempt 15 seconds and caps the answer's size. The host
// passes the answer through as text; the engine reads it.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QTimer;

namespace bondscape {

class SettingsStore;

// The structure-data text, or the sentence saying why there is none.
struct LookupResult {
    std::optional<QString> text;
    QString error;
};

// The service's origin: BONDSCAPE_PUBCHEM_URL when set (even empty), else the setting, else
// PubChem's public address. Empty means lookups are turned off.
QString pubchemOrigin(const SettingsStore* settings);

// The query's UTF-8 bytes with everything but A-Z a-z 0-9 - . _ ~ written as %XX.
QByteArray percentEncodeSegment(const QString& text);
// "/rest/pug/compound/<smiles|name>/<encoded>/record/SDF/" for a trimmed query.
QByteArray lookupPath(const QString& kind, const QString& trimmedQuery);

inline constexpr int kLookupAttemptMs = 15000;
inline constexpr int kLookupAttempts = 3;
inline constexpr int kLookupRetryStepMs = 350;
inline constexpr qint64 kLookupMaxBytes = 32 * 1024 * 1024;

// One lookup at a time; starting another cancels the one running.
class StructureLookup : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const LookupResult&)>;
    explicit StructureLookup(QString origin, QObject* parent = nullptr);
    ~StructureLookup() override;

    // Calls `done` exactly once, later (never from inside this call) unless the query is
    // refused at once, in which case `done` has run when this returns.
    void fetch(const QString& kind, const QString& query, Done done);
    void cancel();
    bool running() const { return reply_ != nullptr || retryPending_; }

    // Runs a lookup to its end, processing events meanwhile (the command-line tool, tests).
    LookupResult fetchAndWait(const QString& kind, const QString& query);

private:
    void attempt();
    void finished();
    void finish(LookupResult result);

    QString origin_;
    QNetworkAccessManager net_;
    QUrl url_;
    Done done_;
    QPointer<QNetworkReply> reply_;
    QTimer* attemptTimer_ = nullptr;
    QTimer* retryTimer_ = nullptr;
    int attemptNo_ = 0;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    bool retryPending_ = false;
};

} // namespace bondscape
