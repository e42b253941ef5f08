// A structure record from the clipboard: accepted records write and read back the same, and
// pasting one (twice, so the second takes fresh ids) leaves a sheet that passes every check of
// the document format.
#include "engine/model/clipboard_record.h"
#include "engine/model/document_json.h"
#include "engine/model/json_text.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

int fuzzClipboardRecord(const std::uint8_t* data, std::size_t size) {
    auto parsed = parseJsonText(asText(data, size));
    if (!parsed) return 0;
    auto rec = clipboardFromJson(*parsed);
    if (!rec) return 0;
    const std::string written = toJsonText(clipboardToJson(*rec));
    auto back = clipboardFromJson(*parseJsonText(written));
    FUZZ_CHECK(back);
    FUZZ_CHECK(toJsonText(clipboardToJson(*back)) == written);

    Mol sheet;
    pasteRecord(sheet, *rec, Point{0, 0});
    pasteRecord(sheet, *rec, Point{1, -1});
    std::string why;
    auto checked = molFromJson(molToJson(sheet), &why);
    if (!checked) fuzzFailure(("pasted sheet refused: " + why).c_str(), __FILE__, __LINE__);

    Selection all;
    for (const auto& a : sheet.atoms)
        all.atoms.insert(a.id);
    if (auto copy = gatherCopy(sheet, all)) FUZZ_CHECK(clipboardFromJson(clipboardToJson(*copy)));
    return 0;
}

} // namespace bondscape::fuzz
