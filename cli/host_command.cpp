// bondscape-cli host COMMAND ARGS-JSON [--dialog-answer PATH|cancel] [-- ARGUMENTS...]: runs one
// host command through the program's own command table. File dialogs are answered by the
// option; the words after "--" stand for the program's command line.
#include "cli/cli_common.h"
#include "engine/model/json_text.h"
#include "host/desktop_host.h"
#include "host/settings_store.h"

#include <QDesktopServices>
#include <QStringList>
#include <cstdio>

namespace bondscape::cli {

namespace {

// Answers the file dialogs of a host command from --dialog-answer. Without that option, any dialog
// stops the command with a CliError that names the dialog's title. With it, every dialog gets the
// same answer: the given path, or none for "cancel".
class OptionDialogs : public FileDialogs {
public:
    OptionDialogs(bool given, std::optional<QString> answer)
        : given_(given), answer_(std::move(answer)) {}
    std::optional<QString> ask(const FileDialogRequest& request) override {
        if (!given_)
            throw CliError("The command shows the dialog \"" + request.title.toStdString() +
                           "\": answer it with --dialog-answer PATH or --dialog-answer cancel.");
        // The value is empty when the answer was "cancel".
        return answer_;
    }

private:
    bool given_;
    std::optional<QString> answer_;
};

} // namespace

int runHost(int argc, char** argv) {
    if (argc < 2)
        throw CliError("Usage: bondscape-cli host COMMAND ARGS-JSON [--dialog-answer PATH|cancel]"
                       " [-- ARGUMENTS...]");
    const std::string command = argv[0];
    auto args = parseJsonText(argv[1]);
    if (!args) throw CliError("The arguments are not JSON: " + std::string(argv[1]));
    bool answered = false;
    std::optional<QString> answer;
    QStringList programArgs;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        // A --dialog-answer given last, without a value, falls through to the unknown-option
        // error.
        if (opt == "--dialog-answer" && i + 1 < argc) {
            answered = true;
            const std::string v = argv[++i];
            // With "cancel", `answered` is set while `answer` stays empty, so dialogs return no
            // path instead of failing.
            if (v != "cancel") answer = QString::fromLocal8Bit(v.c_str());
        } else if (opt == "--") {
            // Everything after "--" is taken as the program's arguments, even words that look like
            // options.
            for (++i; i < argc; ++i)
                programArgs << QString::fromLocal8Bit(argv[i]);
        } else {
            throw CliError("Unknown option for host: " + opt);
        }
    }
    OptionDialogs dialogs(answered, answer);
    SettingsStore settings;
    bool exited = false;
    DesktopHostOptions options;
    options.arguments = programArgs;
    options.settings = &settings;
    options.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The exit request only sets a flag; it is checked once the call returns.
    options.exit = [&exited] { exited = true; };
    DesktopHost host(dialogs, options);
    HostAnswer result = host.call(command, *args);
    if (exited) return 0; // the process ends without an answer
    // A failed call becomes a CliError with the host's error text; otherwise its value is printed
    // as JSON.
    if (result.failed()) throw CliError(*result.error);
    printJson(result.value);
    return 0;
}

} // namespace bondscape::cli
