/*
 * Decides which site update downloads may come from and registers the command that opens one.
 * updateSiteOrigin picks the site. The desktop_open_update_url handler runs isUpdateDownloadUrl
 * against that site before it parses the address and passes it to the caller's open function.
 */
#include "host/update_link.h"

#include "host/settings_store.h"

namespace bondscape {

QString updateSiteOrigin(const SettingsStore* settings) {
    // The environment variable wins even when it is set to an empty value, and its trimmed text is
    // returned as is.
    if (qEnvironmentVariableIsSet("BONDSCAPE_UPDATE_URL"))
        return qEnvironmentVariable("BONDSCAPE_UPDATE_URL").trimmed();
    if (settings)
        if (auto v = settings->value(settings_keys::kUpdateUrl)) return v->trimmed();
    return QString::fromLatin1(settings_keys::kUpdateDefault);
}

bool isUpdateDownloadUrl(const QString& url, const QString& siteOrigin) {
    // Any control or whitespace character (a tab, a newline) refuses the address before it is
    // parsed.
    for (QChar c : url)
        if (c.category() == QChar::Other_Control || c.isSpace()) return false;
    const QUrl site(siteOrigin, QUrl::StrictMode);
    const QUrl u(url, QUrl::StrictMode);
    if (!site.isValid() || site.host().isEmpty() || !u.isValid()) return false;
    return u.scheme() == QStringLiteral("https") && site.scheme() == QStringLiteral("https") &&
           u.host() == site.host() && u.port(443) == site.port(443) && u.userInfo().isEmpty() &&
           u.path().startsWith('/') && url.startsWith(site.toString(QUrl::RemovePath) + "/");
}

void registerUpdateLinkCommand(HostCommandTable& table, QString siteOrigin,
                               std::function<bool(const QUrl&)> open) {
    table.add({"desktop_open_update_url", {textArg("url")}, [siteOrigin, open](const HostArgs& a) {
                   const QString url = a.qtext("url");
                   if (!isUpdateDownloadUrl(url, siteOrigin))
                       return HostAnswer::fail(std::string("Invalid update download URL."));
                   // An empty open function is reported the same way as a browser that failed to
                   // start.
                   if (!open || !open(QUrl(url, QUrl::StrictMode)))
                       return HostAnswer::fail(
                           std::string("Could not start the web browser for the download."));
                   return HostAnswer::ok();
               }});
}

} // namespace bondscape
