#pragma once
// Converting the sheet document and its records to and from JSON. Reading checks every
// field it knows (type, finiteness, id rules) and refuses the whole record on the first fault;
// fields it does not know are carried in `extra`.
#include "engine/model/document.h"
#include "engine/model/json_text.h"

#include <optional>
#include <string>

namespace bondscape {

// The one message a user sees for a document that cannot be opened.
inline constexpr const char* kInvalidDocumentMessage =
    "This is not a valid Bondscape .bsc document.";

// The most a sheet document may hold, checked before its records are built.
inline constexpr std::size_t kMaxAtoms = 1'000'000;
inline constexpr std::size_t kMaxBonds = 2'000'000;
inline constexpr std::size_t kMaxListEntries = 100'000; // arrows, texts, images, brackets, ...
// The longest text of a text record, in UTF-8 bytes, and the longest atom label.
inline constexpr std::size_t kMaxTextBytes = 1'000'000;
inline constexpr std::size_t kMaxLabelBytes = 1'000;
// Ids of atoms, texts, images, brackets and 3D components stay within ±kMaxId, so that the
// next id (the largest plus one, and on from there for a paste) never runs out of integers.
inline constexpr int kMaxId = 1'000'000'000;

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

// Each reader sets `why` (when given) to a short reason on failure ("\"x\" is not a number")
// and `field` to the key of the field at fault, when one is.
std::optional<Atom> atomFromJson(const Json& v, std::string* why = nullptr,
                                 std::string* field = nullptr);
std::optional<Bond> bondFromJson(const Json& v, std::string* why = nullptr,
                                 std::string* field = nullptr);
std::optional<Anchor> anchorFromJson(const Json& v, std::string* why = nullptr,
                                     std::string* field = nullptr);
std::optional<Arrow> arrowFromJson(const Json& v, std::string* why = nullptr,
                                   std::string* field = nullptr);
std::optional<Text> textFromJson(const Json& v, std::string* why = nullptr,
                                 std::string* field = nullptr);
std::optional<Component3D> componentFromJson(const Json& v, std::string* why = nullptr,
                                             std::string* field = nullptr);

// Reads a sheet document and checks its invariants: unique atom ids, bonds between two
// different existing atoms, at most one bond per pair. On failure `why` says what is wrong
// in words that name the record ("bond 7 refers to atom 40, which does not exist") and
// `where` leads from the document to it.
std::optional<Mol> molFromJson(const Json& v, std::string* why = nullptr,
                               JsonPath* where = nullptr);
std::optional<Camera> cameraFromJson(const Json& v, std::string* why = nullptr);

// History snapshots: the compact JSON text of the document alone.
std::string molSnapshotText(const Mol& mol);
std::optional<Mol> molFromSnapshotText(const std::string& text);

} // namespace bondscape
