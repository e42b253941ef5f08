// A .bsc document from a file: opened, written and opened again, it must give the same text.
#include "engine/summary/chem_summary.h"
#include "engine/model/document_format.h"
#include "engine/model/document_json.h"
#include "engine/model/json_text.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

int fuzzBsc(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    OpenedText opened = openDocumentText(text);
    if (!opened.sheet) {
        FUZZ_CHECK(!opened.error.empty());
        return 0;
    }
    const std::string written = documentText(*opened.sheet);
    OpenedText again = openDocumentText(written);
    FUZZ_CHECK(again.sheet);
    FUZZ_CHECK(documentText(*again.sheet) == written);

    // The snapshot tabs keep, and the compact history text of the sheet alone.
    auto snapshot = snapshotFromJson(snapshotToJson(*opened.sheet));
    FUZZ_CHECK(snapshot);
    FUZZ_CHECK(documentText(*snapshot) == written);
    const std::string history = molSnapshotText(opened.sheet->mol);
    auto mol = molFromSnapshotText(history);
    FUZZ_CHECK(mol);
    FUZZ_CHECK(molSnapshotText(*mol) == history);

    // The analysis the window shows for any document it opens, with the document's own
    // fragment definitions.
    FragmentRegistry frags;
    registerLibraryDefinitions(frags, opened.sheet->libraryDefinitions);
    const Selection none;
    (void)buildChemistry(ChemistryInputs{opened.sheet->mol, none, opened.sheet->molNames, frags});
    return 0;
}

} // namespace bondscape::fuzz
