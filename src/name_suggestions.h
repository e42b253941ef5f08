#pragma once
// Compound names PubChem suggests for what the user types into the command palette. One
// request at a time: a new term cancels the one running.
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QNetworkReply;
class QTimer;

namespace bondscape {

// "/rest/autocomplete/compound/<encoded>/json?limit=8".
QByteArray suggestionPath(const QString& term);
// The names in an autocomplete answer, in its order.
QStringList suggestionsFrom(const QByteArray& json);

class NameSuggestions : public QObject {
    Q_OBJECT
public:
    explicit NameSuggestions(QString origin, QObject* parent = nullptr);
    ~NameSuggestions() override;
    bool available() const { return !origin_.isEmpty(); }

    // `done(names, ok)` runs once unless cancelled; ok is false when the service could not
    // be reached.
    void ask(const QString& term, std::function<void(const QStringList&, bool)> done);
    void cancel();

private:
    QString origin_;
    QNetworkAccessManager net_;
    QPointer<QNetworkReply> reply_;
    QTimer* timeout_;
};

} // namespace bondscape
