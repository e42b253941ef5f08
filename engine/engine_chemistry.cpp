// Chemistry operations: the summary, valence warnings, the fragment registry, molecule names,
// analysis-card order and molfile export.
#include "engine/chemistry/chem_summary.h"
#include "engine/chemistry/elements.h"
#include "engine/chemistry/valence.h"
#include "engine/engine.h"
#include "engine/molfile/molfile_writer.h"
#include "engine/tools/hit_test.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// A molecule key given as a number or as its text.
std::optional<int> moleculeKey(const Json& key) {
    // Numbers must be finite, whole and below 2e9 in magnitude so that the int cast stays in
    // range: 3.0 gives 3, while 3.5 and NaN give nothing.
    if (key.is_number()) {
        double v = key.get<double>();
        if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 2e9) return static_cast<int>(v);
        return std::nullopt;
    }
    if (key.is_string()) {
        const std::string s = key.get<std::string>();
        if (s.empty() || s.size() > 10) return std::nullopt;
        // Strings must be an optional minus sign followed by at least one digit: "-12" gives -12,
        // while "", "-" and "1e3" give nothing.
        std::size_t i = s[0] == '-' ? 1 : 0;
        if (i == s.size()) return std::nullopt;
        for (std::size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') return std::nullopt;
        return std::stoi(s);
    }
    return std::nullopt;
}

// Sums the orders of the bonds on this atom, leaving out any bond whose two ends are the same
// atom. A double bond plus a single bond gives 3.
int orderSumOf(const Mol& mol, int id) {
    int sum = 0;
    for (const auto& b : mol.bonds)
        if (b.touches(id) && b.a != b.b) sum += b.order;
    return sum;
}

} // namespace

Json Engine::getChemistry() const {
    // The summary is rebuilt only when revision_ has moved on since the last build, or when
    // nothing is cached yet; a change that skips changed() leaves the old summary in place.
    if (chemRevision_ != revision_ || chemCache_.is_null()) {
        chemCache_ = buildChemistry(ChemistryInputs{mol_, sel_, molNames_, frags_, edit_.bondLen});
        chemRevision_ = revision_;
    }
    return chemCache_;
}

Json Engine::el() const {
    return elementTableJson();
}

Json Engine::valenceWarningAt(double px, double py) const {
    auto id = hitAtom(mol_, view(), Point{px, py}, 14);
    if (!id) return nullptr;
    const Atom* a = mol_.atom(*id);
    // Returns null for a miss or for an atom whose valence is fine, so callers get an object only
    // where a warning exists.
    if (!a || !hasValenceIssue(*a, orderSumOf(mol_, a->id), frags_)) return nullptr;
    Json o = Json::object();
    o["id"] = a->id;
    o["el"] = a->el;
    o["ignored"] = a->valenceWarningIgnored.value_or(false);
    return o;
}

Json Engine::toggleValenceWarningIgnored(int id) {
    const Atom* a = mol_.atom(id);
    // The checks come before recordStep, so a refused toggle leaves no empty undo step.
    if (!a || !hasValenceIssue(*a, orderSumOf(mol_, id), frags_)) return nullptr;
    recordStep();
    // The atom is fetched again as non-const for writing; recordStep only reads mol_, so the same
    // atom is found.
    Atom* m = mol_.atom(id);
    const bool ignored = !m->valenceWarningIgnored.value_or(false);
    // Turning the flag off removes the field instead of storing false.
    if (ignored)
        m->valenceWarningIgnored = true;
    else
        m->valenceWarningIgnored.reset();
    changed();
    return ignored;
}

void Engine::addUserFrag(const std::string& label, const Json& data) {
    // When setUser reports no change, nothing is emitted.
    if (!frags_.setUser(label, data)) return;
    changed();
}

void Engine::deleteUserFrag(const std::string& label) {
    if (!frags_.removeUser(label)) return;
    // A fragment mode that names the deleted label is dropped along with it.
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
    // Names are keyed by the decimal text of the key, so 7 and "7" name the same molecule. An
    // empty name removes the entry, and renaming records no undo step.
    if (!molNames_.is_object()) molNames_ = Json::object();
    const std::string text = std::to_string(*k);
    if (name.empty())
        molNames_.erase(text);
    else
        molNames_[text] = name;
    changed();
}

bool Engine::reorderAnalysisCards(const Json& fromKey, const Json& toKey) {
    auto from = moleculeKey(fromKey), to = moleculeKey(toKey);
    // Moving a card onto itself, or using a key that cannot be read, changes nothing and records
    // no step.
    if (!from || !to || *from == *to) return false;
    std::vector<int> keys = analysisCardKeys(getChemistry());
    auto i = std::find(keys.begin(), keys.end(), *from);
    auto j = std::find(keys.begin(), keys.end(), *to);
    if (i == keys.end() || j == keys.end()) return false;
    // The target position is taken before the erase, so the moved card lands where the target
    // stood. For [1,2,3,4], moving 1 onto 3 gives [2,3,1,4] and moving 4 onto 2 gives [1,4,2,3].
    const auto target = j - keys.begin();
    keys.erase(i);
    keys.insert(keys.begin() + target, *from);
    recordStep();
    mol_.analysisOrder = std::move(keys);
    mol_.listsPresent |= ListAnalysisOrder;
    changed();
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
    // The writer's error message is passed out, but the text is returned either way.
    if (error) *error = out.error;
    return out.text;
}

} // namespace bondscape
