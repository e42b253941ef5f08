/*
 * Cuts streamed SDF text into records without ever holding the whole text. feed joins pieces into
 * complete lines and keeps a cut tail in line_; takeLine adds each line to current_, or on a
 * "$$$$" line moves current_ out as a finished record. finish must be called last, after every
 * feed.
 */
#include "engine/molfile/sdf_records.h"

namespace bondscape {

void SdfRecordSplitter::takeLine(std::string_view line, std::vector<std::string>& records) {
    std::string_view bare = line;
    // Trimming is only for the test, so "$$$$\r\n" still ends a record, while kept lines retain
    // their own endings.
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r' || bare.back() == ' '))
        bare.remove_suffix(1);
    if (bare == "$$$$") {
        // current_ is cleared after the move so the next record starts from a known empty string.
        records.push_back(std::move(current_));
        current_.clear();
    } else {
        current_ += line;
    }
}

void SdfRecordSplitter::feed(std::string_view text, std::vector<std::string>& records) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            line_ += text.substr(start);
            return;
        }
        // With no pending tail, the slice is passed straight through without being copied into
        // line_.
        if (line_.empty()) {
            takeLine(text.substr(start, end + 1 - start), records);
        } else {
            line_ += text.substr(start, end + 1 - start);
            takeLine(line_, records);
            line_.clear();
        }
        start = end + 1;
    }
}

std::optional<std::string> SdfRecordSplitter::finish() {
    std::vector<std::string> last;
    if (!line_.empty()) takeLine(line_, last);
    line_.clear();
    // A trailing "$$$$" that closed current_ is returned as the final record.
    if (!last.empty()) return std::move(last.front()); // a closing "$$$$" without its newline
    std::string rest = std::move(current_);
    current_.clear();
    if (rest.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return rest;
}

} // namespace bondscape
