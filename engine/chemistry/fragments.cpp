/*
 * Resolves group labels to a formula, a mass and an optional SMILES by combining a fixed built-in
 * table with a registry of user, document and drawn entries. Raw JSON definitions pass through
 * normaliseFragment. It cleans the formula, takes a formula from a drawing when none is given,
 * fills in a missing mass, and rewrites the stored record to match. setUser, setFromDocument and
 * drawnFragment all go through it. The registry marks which user labels came from documents, so a
 * document never overwrites the user's own. It bumps a version counter on each change to the user
 * or drawn table, and the drawn table is shared by pointer and copied before it is changed.
 */
#include "engine/chemistry/fragments.h"

#include "engine/chemistry/elements.h"
#include "engine/chemistry/structure_formula.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace bondscape {
namespace {

// A flag given as a boolean, a number or a text.
bool isTrue(const Json& rec, const char* key) {
    auto v = rec.find(key);
    if (v == rec.end()) return false;
    // A missing key, or a null, array or object value, reads as false. Any non-zero number and any
    // non-empty text read as true.
    return v->is_boolean()  ? v->get<bool>()
           : v->is_number() ? v->get<double>() != 0
           : v->is_string() ? !v->get<std::string>().empty()
                            : false;
}

// Copies each symbol's count into an object keyed by symbol; an empty count map gives {}.
Json countsJson(const ElementCounts& counts) {
    Json o = Json::object();
    for (const auto& [sym, n] : counts)
        o[sym] = n;
    return o;
}

// The record holds the label under key, together with the parsed counts, the mass and the SMILES.
FragmentData builtin(const char* label, const char* formula, double mw, const char* smi) {
    FragmentData f;
    f.label = label;
    f.formula = parseFormulaText(formula);
    f.mw = mw;
    f.smi = smi;
    f.record = Json::object();
    f.record["key"] = label;
    f.record["formula"] = countsJson(f.formula);
    f.record["mw"] = mw;
    f.record["smi"] = smi;
    return f;
}

const std::vector<FragmentData>& builtins() {
    // Built once, on first use, as a function-local static, so the rows' addresses stay fixed for
    // the program's life, which builtinFragment's index relies on. R has no formula and mass 0 but
    // is not generic, so isPlaceholder reports false for it.
    static const std::vector<FragmentData> table = {
        builtin("Me", "C1H3", 15.035, "C"),
        builtin("Et", "C2H5", 29.062, "CC"),
        builtin("Pr", "C3H7", 43.088, "CCC"),
        builtin("iPr", "C3H7", 43.088, "C(C)C"),
        builtin("tBu", "C4H9", 57.115, "C(C)(C)C"),
        builtin("Ph", "C6H5", 77.083, "c$1ccccc$1"),
        builtin("Bn", "C7H7", 91.110, "Cc$1ccccc$1"),
        builtin("Ac", "C2H3O1", 43.045, "C(=O)C"),
        builtin("OMe", "C1H3O1", 31.034, "OC"),
        builtin("OEt", "C2H5O1", 45.061, "OCC"),
        builtin("CF3", "C1F3", 69.005, "C(F)(F)F"),
        builtin("NO2", "N1O2", 46.006, "[N+](=O)[O-]"),
        builtin("NHAc", "C2H4N1O1", 58.058, "NC(=O)C"),
        builtin("R", "", 0, "*"),
        builtin("Boc", "C5H9O2", 101.124, "C(=O)OC(C)(C)C"),
        builtin("Cbz", "C8H7O2", 135.143, "C(=O)Oc$1ccccc$1"),
        builtin("Ts", "C7H7O2S1", 155.195, "S(=O)(=O)c$1ccc(C)cc$1"),
        builtin("Ms", "C1H3O2S1", 95.099, "S(=O)(=O)C"),
        builtin("TMS", "C3H9Si1", 73.185, "[Si](C)(C)C"),
        builtin("TIPS", "C9H21Si1", 157.347, "[Si](C(C)C)(C(C)C)C(C)C"),
    };
    return table;
}

} // namespace

std::span<const FragmentData> builtinFragments() {
    return builtins();
}

const FragmentData* builtinFragment(std::string_view label) {
    // The string_view keys point into the static table's own label strings, so they stay valid;
    // emplace keeps the first row if a label ever repeated.
    static const std::unordered_map<std::string_view, const FragmentData*> index = [] {
        std::unordered_map<std::string_view, const FragmentData*> m;
        for (const auto& f : builtins())
            m.emplace(f.label, &f);
        return m;
    }();
    auto it = index.find(label);
    return it == index.end() ? nullptr : it->second;
}

FragmentData normaliseFragment(const std::string& label, const Json& data) {
    FragmentData f;
    f.label = label;
    // A definition that is not an object is treated as empty and yields an empty formula.
    Json rec = data.is_object() ? data : Json::object();
    auto formula = rec.find("formula");
    if (formula != rec.end() && formula->is_object()) {
        for (const auto& [sym, n] : formula->items()) {
            if (!n.is_number()) continue;
            double v = n.get<double>();
            // Only finite whole counts from 0 to 1e9 are kept, and zero counts are dropped:
            // {"C":2,"H":2.5,"O":0} becomes just C2.
            if (!std::isfinite(v) || v < 0 || v > 1e9 || v != std::floor(v)) continue;
            if (v > 0) f.formula[sym] = static_cast<int>(v);
        }
    } else if (formula != rec.end() && formula->is_string()) {
        f.formula = parseFormulaText(formula->get<std::string>());
    }
    // A drawing naming one atom pair twice would expand to two bonds between the same atoms,
    // which no document may hold; the first of them is the bond.
    if (auto s = rec.find("structure"); s != rec.end()) *s = withoutRepeatedBonds(*s);
    // A group that comes with a drawing but no formula is what its drawing shows, never an
    // unknown element of mass 0.
    bool drawn = false;
    // A generic definition never takes a formula from its drawing. An empty formula map counts as
    // no formula, which is how the default {} from registerLibraryDefinitions reaches this branch.
    if (f.formula.empty() && !isTrue(rec, "generic"))
        if (auto s = rec.find("structure"); s != rec.end())
            if (auto counts = structureFormula(*s)) {
                f.formula = std::move(*counts);
                drawn = true;
            }
    // An explicit finite mass wins, except a 0 next to a drawn formula, which is recomputed from
    // that formula. A missing, non-numeric or infinite mass is always computed from the formula.
    auto mw = rec.find("mw");
    if (mw != rec.end() && mw->is_number() && std::isfinite(mw->get<double>()) &&
        !(drawn && mw->get<double>() == 0))
        f.mw = mw->get<double>();
    else
        f.mw = massOfCounts(f.formula);
    auto smi = rec.find("smi");
    if (smi != rec.end() && smi->is_string() && !smi->get<std::string>().empty())
        f.smi = smi->get<std::string>();
    // generic is written back only when the definition had it, normalised to a boolean, so records
    // without the key stay without it.
    if (rec.contains("generic")) {
        f.generic = isTrue(rec, "generic");
        rec["generic"] = f.generic;
    }
    // The record's formula and mass are overwritten with the cleaned values, so userJson reports
    // what lookup uses. Other fields, including the deduplicated structure, are carried as they
    // are.
    rec["formula"] = countsJson(f.formula);
    rec["mw"] = f.mw;
    f.record = std::move(rec);
    return f;
}

// Built-ins shadow the other tables: a user entry stored under a built-in label is kept but never
// returned here, and a user entry likewise hides a drawn one of the same label.
const FragmentData* FragmentRegistry::find(std::string_view label) const {
    if (const FragmentData* b = builtinFragment(label)) return b;
    if (auto it = user_.find(label); it != user_.end()) return &it->second;
    auto it = drawn_->find(label);
    return it == drawn_->end() ? nullptr : &it->second;
}

// Only user entries can be placeholders; built-in labels, including R, and drawn groups never are.
bool FragmentRegistry::isPlaceholder(std::string_view label) const {
    if (builtinFragment(label)) return false;
    auto it = user_.find(label);
    return it != user_.end() && it->second.generic;
}

bool FragmentRegistry::setUser(const std::string& label, const Json& data) {
    if (label.empty() || elementInfo(label)) return false;
    user_[label] = normaliseFragment(label, data);
    // Any direct store makes the label the user's own, so later documents can no longer replace
    // it.
    fromDocuments_.erase(label);
    ++version_;
    return true;
}

bool FragmentRegistry::addPlaceholder(const std::string& label) {
    // isFragment checks all three tables, so a built-in or drawn label is refused as well.
    if (label.empty() || elementInfo(label) || isFragment(label)) return false;
    Json def = Json::object();
    def["formula"] = Json::object();
    def["mw"] = 0;
    def["label"] = label;
    def["generic"] = true;
    return setUser(label, def);
}

bool FragmentRegistry::setFromDocument(const std::string& label, const Json& data) {
    // A label in the user table without the document mark belongs to the user; a label an earlier
    // document brought may be replaced by the next one.
    if (user_.count(label) && !fromDocuments_.count(label)) return false;
    if (!setUser(label, data)) return false;
    // Must come after setUser, which clears the mark for this label.
    fromDocuments_.insert(label);
    return true;
}

bool FragmentRegistry::removeUser(std::string_view label) {
    auto it = user_.find(label);
    if (it == user_.end()) return false;
    user_.erase(it);
    // Keeps the set of document marks a subset of the user table's labels.
    if (auto d = fromDocuments_.find(label); d != fromDocuments_.end()) fromDocuments_.erase(d);
    ++version_;
    return true;
}

void FragmentRegistry::clearUser() {
    user_.clear();
    fromDocuments_.clear();
    ++version_;
}

std::optional<FragmentData> drawnFragment(const std::string& label, const Json& structure) {
    // structureFormula runs here only as a test for a readable atom; normaliseFragment derives the
    // formula again.
    if (label.empty() || elementInfo(label) || !structureFormula(structure)) return std::nullopt;
    Json rec = Json::object();
    rec["label"] = label;
    rec["structure"] = structure;
    return normaliseFragment(label, rec);
}

bool FragmentRegistry::setDrawn(const std::string& label, const Json& structure) {
    auto f = drawnFragment(label, structure);
    if (!f) return false;
    // Copy-on-write: other holders of the shared table keep the old contents, and ours is replaced
    // only once the new entry is in.
    auto table = std::make_shared<FragmentTable>(*drawn_);
    (*table)[label] = std::move(*f);
    drawn_ = std::move(table);
    ++version_;
    return true;
}

void FragmentRegistry::clearDrawn() {
    // No version bump when there is nothing to clear.
    if (drawn_->empty()) return;
    drawn_ = std::make_shared<const FragmentTable>();
    ++version_;
}

void FragmentRegistry::setDrawnTable(std::shared_ptr<const FragmentTable> table) {
    // A null becomes a fresh empty table, which never equals the current pointer, so passing null
    // always bumps the version; passing the same pointer again does nothing.
    if (!table) table = std::make_shared<const FragmentTable>();
    if (table == drawn_) return;
    drawn_ = std::move(table);
    ++version_;
}

// Rebuilds each entry from label, formula (default {}), mw, generic and structure only, so other
// fields an entry carries are not stored. Entries that are not objects or lack a text label are
// skipped. Refusals from setFromDocument (the user's own labels, element symbols, empty labels)
// are ignored.
void registerLibraryDefinitions(FragmentRegistry& frags, const Json& definitions) {
    if (!definitions.is_array()) return;
    for (const auto& d : definitions) {
        if (!d.is_object()) continue;
        auto label = d.find("label");
        if (label == d.end() || !label->is_string()) continue;
        Json data = Json::object();
        data["label"] = *label;
        auto formula = d.find("formula");
        data["formula"] = formula != d.end() ? *formula : Json::object();
        if (auto mw = d.find("mw"); mw != d.end()) data["mw"] = *mw;
        auto generic = d.find("generic");
        // Read the same way as isTrue. A missing or odd-typed generic becomes false and is still
        // written, so every stored document definition has the key.
        data["generic"] = generic != d.end() && generic->is_boolean()  ? generic->get<bool>()
                          : generic != d.end() && generic->is_number() ? generic->get<double>() != 0
                          : generic != d.end() && generic->is_string()
                              ? !generic->get<std::string>().empty()
                              : false;
        if (auto s = d.find("structure"); s != d.end()) data["structure"] = *s;
        frags.setFromDocument(label->get<std::string>(), data);
    }
}

Json FragmentRegistry::userJson() const {
    Json o = Json::object();
    // Labels come out in the table's sorted order.
    for (const auto& [label, f] : user_)
        o[label] = f.record;
    return o;
}

} // namespace bondscape
