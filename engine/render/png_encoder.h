#pragma once
// The PNG writer of raster pictures: rows of premultiplied ARGB pixels go in a band at a
// time and come out as an 8-bit RGBA PNG with its resolution. Pictures are line drawings on
// a plain ground, so the writer is built for long stretches that repeat: every row is
// filtered against the one above, a stretch equal to the row above (or any repeated pixel)
// becomes a run written as one repeat, and the pixels between runs are literals, Huffman-coded
// per block. Its cost follows the ink, not the area.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bondscape {

class PngEncoder {
public:
    // A picture of width × height pixels (both at least 1) at the given resolution.
    PngEncoder(int width, int height, int dotsPerMetreX, int dotsPerMetreY);

    // The next `count` rows: each `width` premultiplied pixels 0xAARRGGBB, row starts
    // `stride` pixels apart. Rows beyond the picture's height are ignored.
    void addRows(const std::uint32_t* rows, std::size_t stride, int count);

    // The PNG file. Rows never added are transparent.
    std::string finish();

private:
    void encodeRow(const std::uint32_t* row, const std::uint32_t* above);
    void literalPixel(std::uint32_t bytes);
    void copy(std::uint32_t distance, std::uint32_t length);
    void sumByte(std::uint32_t byte);
    void sumRow();
    void writeBlock(bool last);
    void putBits(std::uint32_t bits, int count);

    int width_, height_;
    int dotsX_, dotsY_;
    int rowsDone_ = 0;
    std::vector<std::uint32_t> above_;    // the previous row as it was given
    std::vector<std::uint32_t> straight_; // the previous row as written: R, G, B, A bytes
    std::vector<std::uint32_t> filtered_, filteredAbove_; // this row and the one above, filtered
    // The stretches [from, to) of each that changed from the row above it.
    std::vector<std::pair<int, int>> changed_, changedAbove_;
    // Where each hash of two filtered pixels was last seen: pixel number r·width + x.
    std::vector<std::int32_t> head_;
    // Literals (0–255) and copies: kCopy | distance code << 25 | (distance − 1) << 9 | length
    // in bytes.
    std::vector<std::uint32_t> tokens_;
    std::uint32_t adlerA_ = 1, adlerB_ = 0;
    std::uint32_t adlerPending_ = 0; // bytes summed since the last reduction
    std::string stream_;             // the zlib stream so far
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

} // namespace bondscape
