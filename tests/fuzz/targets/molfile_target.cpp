// Molfile and SDF text from other programs: every record read, the first written back as a
// molfile that reads again to the same text; the SDF splitter gives the same records however
// the text arrives in pieces.
#include "engine/chemistry/fragments.h"
#include "engine/model/document_format.h"
#include "engine/molfile/molfile_reader.h"
#include "engine/molfile/molfile_writer.h"
#include "engine/molfile/sdf_records.h"
#include "engine/model/sheet_from_file.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

int fuzzMolfile(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText(data, size);
    const std::vector<std::string> records = splitSdfRecords(text);

    // Two pieces cut at a point the input picks give the same records as the whole text.
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    SdfRecordSplitter splitter;
    std::vector<std::string> pieces;
    splitter.feed(text.substr(0, cut), pieces);
    splitter.feed(text.substr(cut), pieces);
    if (auto last = splitter.finish()) pieces.push_back(std::move(*last));
    FUZZ_CHECK(pieces == records);

    const FragmentRegistry frags;
    std::size_t read = 0;
    for (const std::string& record : records) {
        if (++read > 8) break;
        CtabRead ctab = readConnectionTable(record);
        if (!ctab.ctab) {
            FUZZ_CHECK(!ctab.error.empty());
            continue;
        }
        // Whatever bytes the file held, the sheet writes as JSON (pictures carry it so).
        try {
            (void)templateFromCtab(*ctab.ctab, 1.0).dump();
        } catch (const Json::exception& e) {
            fuzzFailure(e.what(), __FILE__, __LINE__);
        }
        // The sheet a molfile opens as keeps every rule of the document, so it opens unchecked.
        const SheetRead sheet = sheetFromMolfile(record);
        FUZZ_CHECK(sheet.sheet && snapshotFromJson(snapshotToJson(*sheet.sheet)));
        const MolfileText first = writeMolfile(molFromCtab(*ctab.ctab), frags);
        if (!first.error.empty()) continue;
        CtabRead back = readConnectionTable(first.text);
        FUZZ_CHECK(back.ctab);
        const MolfileText second = writeMolfile(molFromCtab(*back.ctab), frags);
        FUZZ_CHECK(second.error.empty());
        FUZZ_CHECK(second.text == first.text);
    }
    return 0;
}

} // namespace bondscape::fuzz
