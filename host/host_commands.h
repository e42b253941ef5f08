#pragma once
// The host command table: the commands (`desktop_*`) the application asks of the desktop host,
// each with its declared arguments and handler. A request names a command and carries a JSON
// object of named arguments; the answer is one JSON value or one error text. Arguments are
// declared and decoded with the schema and converter the engine's operations use
// (engine/arguments.h), by name and in declaration order: the first missing or mistyped one
// ends the request before the command runs.
#include "engine/model/arguments.h"
#include "engine/model/json.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

// A command's answer: a value (null for "absent"), or an error text for the user.
struct HostAnswer {
    Json value = nullptr;
    std::optional<std::string> error;

    static HostAnswer ok(Json v = nullptr) { return HostAnswer{std::move(v), std::nullopt}; }
    static HostAnswer fail(std::string text) { return HostAnswer{nullptr, std::move(text)}; }
    static HostAnswer fail(const QString& text) { return fail(text.toStdString()); }
    bool failed() const { return error.has_value(); }
};

// Arguments that passed their declarations, with the host's Qt forms of them.
class HostArgs : public Args {
public:
    explicit HostArgs(Args args) : Args(std::move(args)) {}
    QString qtext(std::string_view key) const { return QString::fromStdString(text(key)); }
    QByteArray bytes(std::string_view key) const;
};

using HostHandler = std::function<HostAnswer(const HostArgs&)>;

struct HostCommand {
    std::string name;
    std::vector<ArgSpec> args; // by name: textArg, optTextArg, bytesArg, valueArg, ...
    HostHandler run;
};

class HostCommandTable {
public:
    // A second command of one name is a programming error and throws std::logic_error.
    void add(HostCommand command);
    const HostCommand* find(std::string_view name) const;
    std::vector<std::string> names() const; // sorted
    // Decodes the arguments and runs the command; a non-object argument record counts as {}.
    HostAnswer call(std::string_view name, const Json& args) const;

private:
    std::map<std::string, HostCommand, std::less<>> commands_;
};

// The byte array of a JSON list of whole numbers 0-255; none for anything else.
std::optional<QByteArray> bytesFromJson(const Json& v);
Json bytesToJson(const QByteArray& bytes);

} // namespace bondscape
