#pragma once
// Opening an update's download address in the browser. The address is checked strictly against
// the configured update site before anything is started, and it is handed to the desktop's URL
// handler directly, never through a shell.
#include "host/host_commands.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace bondscape {

class SettingsStore;

// BONDSCAPE_UPDATE_URL when set, else the setting, else the product's site.
QString updateSiteOrigin(const SettingsStore* settings);

// True for an https address on exactly the update site's host (and port), with a path after
// the "/", no user info and no control characters.
bool isUpdateDownloadUrl(const QString& url, const QString& siteOrigin);

// `open` starts the browser; false when it could not.
void registerUpdateLinkCommand(HostCommandTable& table, QString siteOrigin,
                               std::function<bool(const QUrl&)> open);

} // namespace bondscape
