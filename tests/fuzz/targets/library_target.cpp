// Fragment definitions from outside: a document's library definitions (a list), or the
// user's saved fragments and drawn groups (an object of label to data). Each label is then
// used on a sheet and written as a molfile, which spells the group out.
#include "engine/chemistry/fragments.h"
#include "engine/model/json_text.h"
#include "engine/molfile/fragment_expansion.h"
#include "engine/molfile/molfile_reader.h"
#include "engine/molfile/molfile_writer.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

// Input that is not JSON, or is JSON but neither a list nor an object, returns 0 without any
// check.
int fuzzLibrary(const std::uint8_t* data, std::size_t size) {
    auto parsed = parseJsonText(asText(data, size));
    if (!parsed) return 0;
    FragmentRegistry frags;
    std::vector<std::string> labels;
    if (parsed->is_array()) {
        // For a list, the labels to try are whichever user fragments the registration kept.
        registerLibraryDefinitions(frags, *parsed);
        for (const auto& [label, fragment] : frags.user())
            labels.push_back(label);
    } else if (parsed->is_object()) {
        // For an object, each value goes through the readers only to find crashes, and their
        // results are dropped; every label becomes a user fragment, and only object values with a
        // "structure" also become drawn ones.
        for (const auto& [label, value] : parsed->items()) {
            (void)normaliseFragment(label, value);
            if (value.is_object() && value.contains("structure")) {
                (void)drawnFragment(label, value["structure"]);
                (void)expansionFromStructure(value["structure"]);
                frags.setDrawn(label, value["structure"]);
            }
            frags.setUser(label, value);
            labels.push_back(label);
        }
    } else {
        return 0;
    }

    MolfileOptions options;
    // The registry's expansions let the writer spell each label out as its group.
    options.expand = registryExpansions(frags);
    std::size_t used = 0;
    for (const std::string& label : labels) {
        // At most eight labels are written, which bounds the work per input.
        if (++used > 8) break;
        (void)frags.find(label);
        Mol mol;
        // The carbon keeps its defaults; the other atom carries the label as its element.
        Atom carbon, group;
        group.id = 1;
        group.el = label;
        group.x = 1;
        mol.atoms = {carbon, group};
        Bond bond;
        bond.a = 0;
        bond.b = 1;
        mol.bonds = {bond};
        const MolfileText text = writeMolfile(mol, frags, options);
        // A write error is allowed; only a molfile written without one must read back as a
        // connection table.
        if (text.error.empty()) FUZZ_CHECK(readConnectionTable(text.text).ctab);
    }
    return 0;
}

int fuzzSmiles(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    (void)parseFormulaText(text);
    auto expansion = expansionFromSmiles(text);
    if (!expansion) return 0;
    FUZZ_CHECK(!expansion->atoms.empty());
    // The attachment and every bond end must index into the atoms: with three atoms, each must be
    // 0, 1 or 2.
    FUZZ_CHECK(expansion->attach >= 0 &&
               static_cast<std::size_t>(expansion->attach) < expansion->atoms.size());
    for (const auto& b : expansion->bonds) {
        FUZZ_CHECK(b.a >= 0 && static_cast<std::size_t>(b.a) < expansion->atoms.size());
        FUZZ_CHECK(b.b >= 0 && static_cast<std::size_t>(b.b) < expansion->atoms.size());
    }
    return 0;
}

} // namespace bondscape::fuzz
