/*
 * Fills the host command table once, at construction: document file commands, clipboard commands,
 * a structure fetch, the update link and exit. pubchem_ is declared before lookup_, so the client
 * exists when the lookup is handed a reference to it. The handlers capture this, so the table is
 * usable only while the host lives.
 */
#include "host/desktop_host.h"

#include "host/document_files.h"
#include "host/update_link.h"

namespace bondscape {

DesktopHost::DesktopHost(FileDialogs& dialogs, DesktopHostOptions options)
    : dialogs_(dialogs), pubchem_(std::make_unique<PubchemClient>(pubchemOrigin(options.settings))),
      lookup_(std::make_unique<StructureLookup>(*pubchem_)) {
    registerDocumentFileCommands(table_, dialogs, options.arguments);
    registerClipboardCommands(table_, clipboard_);
    table_.add(
        {"desktop_fetch_structure", {textArg("kind"), textArg("query")}, [this](const HostArgs& a) {
             // The handler returns only when fetchAndWait does; a result without text answers with
             // its error.
             LookupResult r = lookup_->fetchAndWait(a.qtext("kind"), a.qtext("query"));
             return r.text ? HostAnswer::ok(r.text->toStdString()) : HostAnswer::fail(r.error);
         }});
    registerUpdateLinkCommand(table_, updateSiteOrigin(options.settings), options.openUrl);
    // The exit function is copied into the handler; when none was given the command just answers
    // ok.
    table_.add({"desktop_exit", {}, [exit = options.exit](const HostArgs&) {
                    if (exit) exit();
                    return HostAnswer::ok();
                }});
}

DesktopHost::~DesktopHost() = default;

} // namespace bondscape
