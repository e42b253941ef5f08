/*
 * Checks that SdfRecordSplitter, fed a text piece by piece and then finished, gives the same
 * records as splitSdfRecords on the whole text. splitInPieces drives the streaming path: each feed
 * appends the records it completes to the vector, and finish hands back the trailing record if
 * there is one.
 */
#include "engine/molfile/molfile_reader.h"
#include "engine/molfile/sdf_records.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

std::vector<std::string> splitInPieces(std::string_view text, std::size_t piece) {
    std::vector<std::string> records;
    SdfRecordSplitter splitter;
    for (std::size_t at = 0; at < text.size(); at += piece)
        splitter.feed(text.substr(at, piece), records);
    // finish comes after the last feed so that text with no closing end line still yields its
    // record. It is pushed only when finish returns a value, so an empty or whitespace-only tail
    // adds nothing.
    if (auto last = splitter.finish()) records.push_back(std::move(*last));
    return records;
}

TEST(SdfRecordSplitter, PiecesOfAnySizeGiveTheRecordsOfTheWholeText) {
    const std::string texts[] = {
        "a\nM  END\n$$$$\nb\nM  END\n$$$$\n",
        "a\r\nM  END\r\n$$$$\r\nb\r\n$$$$ \r\n",
        "a\n$$$$\n$$$$\ntrailing record without its end",
        "a\n$$$$\n  \n\t\n",
        "a\n$$$$",
        "a\n$$$$$\nnot an end line\n$$$$\n",
        "",
    };
    // Read against the texts, by index: a record ends at a "$$$$" line, also with a trailing space
    // or "\r\n", and that line is dropped. Two end lines in a row give an empty record. "$$$$$" is
    // record text, not an end line. Empty text gives no records.
    const std::vector<std::vector<std::string>> expected = {
        {"a\nM  END\n", "b\nM  END\n"},
        {"a\r\nM  END\r\n", "b\r\n"},
        {"a\n", "", "trailing record without its end"},
        {"a\n"},
        {"a\n"},
        {"a\n$$$$$\nnot an end line\n"},
        {},
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(splitSdfRecords(texts[i]), expected[i]) << i;
        // Pieces of 1, 2, 3 and 5 cut end lines and "\r\n" pairs at varied places, while 64 is
        // longer than every text and feeds each one whole.
        for (std::size_t piece : {1, 2, 3, 5, 64})
            EXPECT_EQ(splitInPieces(texts[i], piece), expected[i])
                << i << " in pieces of " << piece;
    }
}

} // namespace
} // namespace bondscape
