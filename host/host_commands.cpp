/*
 * Keeps the named commands in a sorted map and runs a request by finding the name, decoding the
 * arguments against the command's declarations with convertNamed, and only then calling its
 * handler. Byte arguments travel as JSON lists of numbers, converted both ways by bytesFromJson
 * and bytesToJson.
 */
#include "host/host_commands.h"

#include <stdexcept>

namespace bondscape {

std::optional<QByteArray> bytesFromJson(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const Json& b : v) {
        // A single bad element discards the whole list.
        if (!b.is_number()) return std::nullopt;
        const double n = b.get<double>();
        // Written negated so NaN fails too; -1, 256 and 3.5 all give none.
        if (!(n >= 0 && n <= 255 && n == static_cast<int>(n))) return std::nullopt;
        out.append(static_cast<char>(static_cast<int>(n)));
    }
    return out;
}

Json bytesToJson(const QByteArray& bytes) {
    Json out = Json::array();
    for (char c : bytes)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

QByteArray HostArgs::bytes(std::string_view key) const {
    // A missing or malformed value reads as an empty array, indistinguishable from an empty list.
    return bytesFromJson(value(key)).value_or(QByteArray());
}

void HostCommandTable::add(HostCommand command) {
    // The name is copied before the command is moved so the error message can still use it.
    std::string name = command.name;
    if (!commands_.emplace(name, std::move(command)).second)
        throw std::logic_error("host command registered twice: " + name);
}

const HostCommand* HostCommandTable::find(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> HostCommandTable::names() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, cmd] : commands_)
        out.push_back(name);
    return out;
}

HostAnswer HostCommandTable::call(std::string_view name, const Json& args) const {
    const HostCommand* cmd = find(name);
    if (!cmd) return HostAnswer::fail("Command " + std::string(name) + " not found");
    std::optional<HostArgs> decoded;
    // Only decoding sits in the try; a decode OperationError becomes a failed answer, while
    // anything the handler throws reaches the caller.
    try {
        decoded.emplace(convertNamed(cmd->name, cmd->args, args));
    } catch (const OperationError& e) {
        return HostAnswer::fail(std::string(e.what()));
    }
    return cmd->run(*decoded);
}

} // namespace bondscape
