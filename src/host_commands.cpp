/*
 * Validates host commands by name and dispatches them. Each command declares typed argument keys;
 * call checks the given JSON object against those keys, gathers the accepted values into a
 * HostArgs and runs the command with it. The byte helpers convert between QByteArray and a JSON
 * list of integers 0-255, and Bytes arguments are checked with the same decoder that later reads
 * them. A bad call returns a failing HostAnswer that names the command and the key; registering a
 * name twice throws.
 */
#include "src/host_commands.h"

#include <stdexcept>

namespace bondscape {

namespace {

// The default case covers the three number kinds: integer, unsigned and float.
std::string typeName(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::binary:
        return "binary data";
    case Json::value_t::discarded:
        return "nothing";
    default:
        return "a number";
    }
}

// Empty when `v` fits `type`, else the decoder's message.
std::string mismatch(const Json& v, HostArgType type) {
    switch (type) {
    case HostArgType::String:
        return v.is_string() ? "" : "expected a string, found " + typeName(v);
    case HostArgType::OptString:
        return v.is_string() || v.is_null() ? ""
                                            : "expected a string or null, found " + typeName(v);
    case HostArgType::Bytes: {
        std::string why;
        return bytesFromJson(v, &why) ? "" : why;
    }
    case HostArgType::AnyJson:
        // AnyJson accepts any value, including null.
        return "";
    }
    // This is reached only with a value outside the four enumerators.
    return "";
}

} // namespace

std::optional<QByteArray> bytesFromJson(const Json& v, std::string* why) {
    // complain writes the reason only when a pointer is given, so HostArgs::bytes can call without
    // one.
    auto complain = [&](std::string text) -> std::optional<QByteArray> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!v.is_array()) return complain("expected a list of bytes, found " + typeName(v));
    QByteArray out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& b = v[i];
        // Floats are rejected even when whole. For example, [255, 3.0] fails at position 1 with
        // "found a number", and [256] fails with "found 256".
        const bool whole = b.is_number_integer() || b.is_number_unsigned();
        if (!whole || b.get<long long>() < 0 || b.get<long long>() > 255)
            return complain("expected a byte (an integer 0-255) at position " + std::to_string(i) +
                            ", found " + (whole ? b.dump() : typeName(b)));
        // At this point b is in 0-255, so get<int> and the char cast keep the byte's bits; values
        // above 127 become negative chars.
        out.append(static_cast<char>(b.get<int>()));
    }
    return out;
}

Json bytesToJson(const QByteArray& bytes) {
    Json out = Json::array();
    for (char c : bytes)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

std::string HostArgs::text(std::string_view key) const {
    // get throws on a non-string. call admits a String key only when its value is a string, so use
    // this for keys declared as String.
    return value(key).get<std::string>();
}

std::optional<std::string> HostArgs::optText(std::string_view key) const {
    const Json& v = value(key);
    return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}

QByteArray HostArgs::bytes(std::string_view key) const {
    return bytesFromJson(value(key)).value_or(QByteArray());
}

const Json& HostArgs::value(std::string_view key) const {
    // Missing keys read as one shared null, so optText gives nullopt and bytes gives an empty
    // array for them.
    static const Json absent = nullptr;
    auto it = values_.find(key);
    return it == values_.end() ? absent : it->second;
}

void HostCommandTable::add(HostCommand command) {
    std::string name = command.name;
    // emplace leaves the map unchanged when the name already exists, and the duplicate is reported
    // by throwing.
    if (!commands_.emplace(name, std::move(command)).second)
        throw std::logic_error("host command registered twice: " + name);
}

const HostCommand* HostCommandTable::find(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> HostCommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, cmd] : commands_)
        out.push_back(name);
    return out;
}

HostAnswer HostCommandTable::call(std::string_view name, const Json& args) const {
    const HostCommand* cmd = find(name);
    if (!cmd) return HostAnswer::fail("Command " + std::string(name) + " not found");
    static const Json empty = Json::object();
    // Args that are not an object, such as null or a list, are read as an empty object, so only
    // commands whose keys are all optional can succeed.
    const Json& given = args.is_object() ? args : empty;
    std::map<std::string, Json, std::less<>> values;
    for (const auto& decl : cmd->args) {
        // Keys that are not declared are ignored, and only declared keys reach HostArgs.
        auto it = given.find(decl.key);
        if (it == given.end()) {
            // Optional strings and any-JSON arguments read a missing key as absent.
            if (decl.type == HostArgType::OptString || decl.type == HostArgType::AnyJson) continue;
            return HostAnswer::fail("command " + cmd->name + " missing required key " + decl.key);
        }
        // For example, a String key "path" given 5 fails with "invalid args `path` for command
        // `open`: expected a string, found a number".
        const std::string why = mismatch(*it, decl.type);
        if (!why.empty())
            return HostAnswer::fail("invalid args `" + decl.key + "` for command `" + cmd->name +
                                    "`: " + why);
        values.emplace(decl.key, *it);
    }
    return cmd->run(HostArgs(std::move(values)));
}

} // namespace bondscape
