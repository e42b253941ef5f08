// Chemistry operations: the summary, valence warnings, the fragment registry, molecule names,
// analysis-card order and molfile export.
#include "engine/summary/chem_summary.h"
#include "engine/chemistry/elements.h"
#include "engine/chemistry/valence.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/hit_test.h"
#include "engine/molfile/molfile_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace bondscape {
namespace {

// A molecule key given as a number or as its text.
std::optional<int> moleculeKey(const Json& key) {
    // A number must be finite, whole, and under 2e9 in magnitude, which keeps the cast within int
    // range. So 3.0 gives 3, while 3.5 and 1e10 give nullopt.
    if (key.is_number()) {
        double v = key.get<double>();
        if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 2e9) return static_cast<int>(v);
        return std::nullopt;
    }
    if (key.is_string()) {
        const std::string s = key.get<std::string>();
        // A string needs at most 10 characters: an optional leading minus followed only by digits.
        // The strings "-", "+5", " 7" and "1.0" are rejected.
        if (s.empty() || s.size() > 10) return std::nullopt;
        std::size_t i = s[0] == '-' ? 1 : 0;
        if (i == s.size()) return std::nullopt;
        for (std::size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') return std::nullopt;
        int v = 0;
        // from_chars still guards against overflow. "9999999999" passes the digit check, but ec
        // reports it as out of range.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

// Sums the orders of bonds that touch id, skipping bonds whose two ends are the same atom. An atom
// with one double and one single bond gives 3.
int orderSumOf(const Mol& mol, int id) {
    int sum = 0;
    for (const auto& b : mol.bonds)
        if (b.touches(id) && b.a != b.b) sum += b.order;
    return sum;
}

} // namespace

// Builds the summary in two cached layers. The sheet layer is rebuilt when the Document revision
// moves. The selection layer copies that sheet into a new shared summary and applies the selection
// whenever the Document or Selection revision moves. Callers holding an older shared_ptr keep
// their summary after chemCache_ is replaced.
std::shared_ptr<const ChemistrySummary> Engine::chemistryShared() const {
    const ChemistryInputs in{mol_, sel_, molNames_, frags_, edit_.bondLen};
    if (const auto key = revision(change::Document); chemSheetKey_ != key) {
        chemSheet_ = buildSheetChemistry(in, rings().graph());
        chemSheetKey_ = key;
        // Resetting chemKey_ to all ones forces the block below to rebuild the selection layer
        // over the new sheet.
        chemKey_ = ~std::uint64_t{0};
    }
    if (const auto key = revision(change::Document | change::Selection); chemKey_ != key) {
        auto summary = std::make_shared<ChemistrySummary>(chemSheet_);
        applySelectionChemistry(*summary, in, rings().graph());
        chemCache_ = std::move(summary);
        chemKey_ = key;
    }
    return chemCache_;
}

Json Engine::getChemistry() const {
    return toJson(chemistry());
}

Json Engine::el() const {
    return elementTableJson();
}

Json Engine::valenceWarningAt(double px, double py) const {
    // The atom is hit-tested within 14 of the pointer. The result is null when no atom is hit or
    // the atom has no valence issue.
    auto id = hitAtom(mol_, view(), Point{px, py}, 14);
    if (!id) return nullptr;
    const Atom* a = mol_.atom(*id);
    if (!a || !hasValenceIssue(*a, orderSumOf(mol_, a->id), frags_)) return nullptr;
    Json o = Json::object();
    o["id"] = a->id;
    o["el"] = a->el;
    // An unset flag reports as false.
    o["ignored"] = a->valenceWarningIgnored.value_or(false);
    return o;
}

// Returns null when the atom is missing or has no valence issue; this check runs before the
// transaction opens. Otherwise it stores the flag as absent or true and returns the new state.
Json Engine::toggleValenceWarningIgnored(int id) {
    const Atom* a = mol_.atom(id);
    if (!a || !hasValenceIssue(*a, orderSumOf(mol_, id), frags_)) return nullptr;
    EditTransaction tx(*this);
    Atom* m = mol_.atom(id);
    const bool ignored = !m->valenceWarningIgnored.value_or(false);
    if (ignored)
        m->valenceWarningIgnored = true;
    else
        m->valenceWarningIgnored.reset();
    tx.commit();
    return ignored;
}

void Engine::addUserFrag(const std::string& label, const Json& data) {
    // Change is signalled only when setUser reports one. Registry changes call changed() and are
    // not wrapped in a transaction.
    if (!frags_.setUser(label, data)) return;
    changed();
}

void Engine::deleteUserFrag(const std::string& label) {
    if (!frags_.removeUser(label)) return;
    // Clears the active fragment mode if it named the fragment just deleted.
    if (edit_.fragMode && *edit_.fragMode == label) edit_.fragMode.reset();
    changed();
}

Json Engine::getBuiltinFrags() const {
    Json out = Json::array();
    for (const auto& f : builtinFragments())
        out.push_back(f.record);
    return out;
}

void Engine::setMolName(const Json& key, const std::string& name) {
    auto k = moleculeKey(key);
    if (!k) return;
    if (!molNames_.is_object()) molNames_ = Json::object();
    // Names are stored under the decimal text of the parsed key, so 5, 5.0 and "5" all address
    // "5". An empty name erases the entry.
    const std::string text = std::to_string(*k);
    if (name.empty())
        molNames_.erase(text);
    else
        molNames_[text] = name;
    changed();
}

bool Engine::reorderAnalysisCards(const Json& fromKey, const Json& toKey) {
    auto from = moleculeKey(fromKey), to = moleculeKey(toKey);
    if (!from || !to || *from == *to) return false;
    std::vector<int> keys = analysisCardKeys(chemistry());
    auto i = std::find(keys.begin(), keys.end(), *from);
    auto j = std::find(keys.begin(), keys.end(), *to);
    if (i == keys.end() || j == keys.end()) return false;
    // The target index is taken before the erase. Moving forward therefore lands after the target,
    // and moving backward lands before it. With [1,2,3,4], moving 1 to 3 gives [2,3,1,4], and
    // moving 4 to 2 gives [1,4,2,3].
    const auto target = j - keys.begin();
    keys.erase(i);
    keys.insert(keys.begin() + target, *from);
    EditTransaction tx(*this);
    mol_.analysisOrder = std::move(keys);
    // The ListAnalysisOrder bit is set alongside the new order.
    mol_.listsPresent |= ListAnalysisOrder;
    tx.commit();
    return true;
}

std::string Engine::exportMOL(std::string* error) const {
    MolfileOptions options;
    options.bondLen = edit_.bondLen;
    // Groups are spelled out as the drawing they expand to on the sheet, else from their SMILES.
    options.expand = [this, fromRegistry = registryExpansions(frags_)](
                         const std::string& label) -> std::optional<FragmentExpansion> {
        if (auto g = fragGeometryOf(label))
            if (auto e = expansionFromStructure(fragGeometryJson(*g))) return e;
        return fromRegistry(label);
    };
    MolfileText out = writeMolfile(mol_, frags_, options);
    // The error out-parameter may be null, in which case the error text is dropped.
    if (error) *error = out.error;
    return out.text;
}

void registerChemistryOperations(OperationRegistry& r) {
    r.add("getChemistry", {}, [](Engine& e, const Args&) { return e.getChemistry(); });
    r.add("el", {}, [](Engine& e, const Args&) { return e.el(); });
    r.add("valenceWarningAt", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.valenceWarningAt(a.number(0), a.number(1)); });
    r.edit("toggleValenceWarningIgnored", {idArg("id")},
           [](Engine& e, const Args& a) { return e.toggleValenceWarningIgnored(a.integer(0)); });
    r.add("addUserFrag", {textArg("label"), valueArg("data")},
          [](Engine& e, const Args& a) { e.addUserFrag(a.text(0), a.value(1)); });
    r.add("deleteUserFrag", {textArg("label")},
          [](Engine& e, const Args& a) { e.deleteUserFrag(a.text(0)); });
    r.add("getUserFrags", {}, [](Engine& e, const Args&) { return e.getUserFrags(); });
    r.add("getBuiltinFrags", {}, [](Engine& e, const Args&) { return e.getBuiltinFrags(); });
    r.add("setMolName", {keyArg("key"), textArg("name")},
          [](Engine& e, const Args& a) { e.setMolName(a.value(0), a.text(1)); });
    r.edit("reorderAnalysisCards", {keyArg("fromKey"), keyArg("toKey")},
           [](Engine& e, const Args& a) { return e.reorderAnalysisCards(a.value(0), a.value(1)); });
    // Returns the molfile text on success, or an object holding only the error.
    r.add("exportMOL", {}, [](Engine& e, const Args&) -> Json {
        std::string error;
        std::string text = e.exportMOL(&error);
        if (error.empty()) return text;
        Json o = Json::object();
        o["error"] = error;
        return o;
    });
}

} // namespace bondscape
