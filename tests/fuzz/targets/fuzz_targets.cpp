/*
 * Holds the table of every fuzz target by name; the regression test looks up each name as a folder
 * of seeds and kept crashers.
 */
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

std::span<const FuzzTarget> fuzzTargets() {
    // Function-local static, so the returned span stays valid for the whole run.
    static const FuzzTarget targets[] = {
        {"bsc", fuzzBsc},
        {"molfile", fuzzMolfile},
        {"clipboard_record", fuzzClipboardRecord},
        {"clipboard_exchange", fuzzClipboardExchange},
        {"picture_document", fuzzPictureDocument},
        {"png_chunks", fuzzPngChunks},
        {"settings_store", fuzzSettingsStore},
        {"library", fuzzLibrary},
        {"smiles", fuzzSmiles},
        {"cli_script", fuzzCliScript},
        {"theme_record", fuzzThemeRecord},
    };
    return targets;
}

} // namespace bondscape::fuzz
