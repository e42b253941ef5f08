#pragma once
// The desktop host: owns the host command table and the little state the commands keep (the
// structured-copy record, the lookup), and answers commands one at a time.
#include "host/clipboard_exchange.h"
#include "host/file_dialogs.h"
#include "host/host_commands.h"
#include "host/structure_lookup.h"

#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace bondscape {

class SettingsStore;

struct DesktopHostOptions {
    QStringList arguments;                    // the process's arguments after the program path
    const SettingsStore* settings = nullptr;  // network addresses
    std::function<bool(const QUrl&)> openUrl; // the browser; none: refuse
    std::function<void()> exit;               // desktop_exit
};

class DesktopHost {
public:
    DesktopHost(FileDialogs& dialogs, DesktopHostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    const HostCommandTable& commands() const { return table_; }
    HostAnswer call(std::string_view command, const Json& args) const {
        return table_.call(command, args);
    }
    ClipboardExchange& clipboard() { return clipboard_; }
    FileDialogs& dialogs() { return dialogs_; }
    StructureLookup& lookup() { return *lookup_; }
    // The one PubChem client of the window: names and suggestions may ask through it too.
    PubchemClient& pubchem() { return *pubchem_; }

private:
    FileDialogs& dialogs_;
    ClipboardExchange clipboard_;
    std::unique_ptr<PubchemClient> pubchem_;
    std::unique_ptr<StructureLookup> lookup_;
    HostCommandTable table_;
};

} // namespace bondscape
