#pragma once
// Splitting structure-data (SDF) text into records as it arrives, so that a file of any size
// is read a piece at a time and never held whole.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

class SdfRecordSplitter {
public:
    // Takes the next piece of text (pieces may cut lines anywhere) and appends each record it
    // completes, up to (not including) its "$$$$" line, to `records`.
    void feed(std::string_view text, std::vector<std::string>& records);
    // The end of the text: what follows the last "$$$$" is a record too when it holds anything
    // but white space.
    std::optional<std::string> finish();

private:
    void takeLine(std::string_view line, std::vector<std::string>& records);
    std::string line_;    // a line cut by the end of a piece
    std::string current_; // the record being read
};

} // namespace bondscape
