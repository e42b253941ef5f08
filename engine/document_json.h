#pragma once
// Converting the sheet document and its records to and from JSON. Reading checks every
// field it knows (type, finiteness, id rules) and refuses the whole record on the first fault;
// fields it does not know are carried in `extra`.
#include "engine/document.h"

#include <optional>
#include <string>

namespace bondscape {

// The one message a user sees for a document that cannot be opened.
inline constexpr const char* kInvalidDocumentMessage =
    "This is not a valid Bondscape .bsc document.";

Json atomToJson(const Atom& a);
Json bondToJson(const Bond& b);
Json anchorToJson(const Anchor& a);
Json arrowToJson(const Arrow& a);
Json textToJson(const Text& t);
Json imageToJson(const Image& i);
Json bracketToJson(const Bracket& b);
Json fillToJson(const Fill& f);
Json componentToJson(const Component3D& c);
Json molToJson(const Mol& mol);
Json cameraToJson(const Camera& cam);

// Each reader sets `why` (when given) to a short reason on failure.
std::optional<Atom> atomFromJson(const Json& v, std::string* why = nullptr);
std::optional<Bond> bondFromJson(const Json& v, std::string* why = nullptr);
std::optional<Anchor> anchorFromJson(const Json& v, std::string* why = nullptr);
std::optional<Arrow> arrowFromJson(const Json& v, std::string* why = nullptr);
std::optional<Text> textFromJson(const Json& v, std::string* why = nullptr);
std::optional<Component3D> componentFromJson(const Json& v, std::string* why = nullptr);

// Reads a sheet document and checks its invariants: unique atom ids, bonds between two
// different existing atoms, at most one bond per pair.
std::optional<Mol> molFromJson(const Json& v, std::string* why = nullptr);
std::optional<Camera> cameraFromJson(const Json& v, std::string* why = nullptr);

// History snapshots: the compact JSON text of the document alone.
std::string molSnapshotText(const Mol& mol);
std::optional<Mol> molFromSnapshotText(const std::string& text);

} // namespace bondscape
