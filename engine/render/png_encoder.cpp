#include "engine/render/png_encoder.h"

#include "engine/model/png_chunks.h"

#include <QRgb>
#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <string_view>

namespace bondscape {
namespace {

constexpr std::uint32_t kCopy = 0x80000000u;
constexpr std::uint32_t kAdlerBase = 65521;
// Bytes that may be summed before the Adler sums must be reduced (zlib's NMAX).
constexpr std::uint32_t kAdlerSpan = 5552;
constexpr std::size_t kBlockTokens = 1 << 17;
constexpr std::size_t kIdatBytes = 1 << 18;
constexpr int kUpFilter = 2;
constexpr int kEndOfBlock = 256;
constexpr std::uint32_t kWindow = 32768;
constexpr int kHashBits = 14;
// A copy worth its codes: at least two pixels; at most one token's worth, so that a copy
// does not run on through a long unchanged stretch that a run covers for less.
constexpr int kShortestCopy = 2;
constexpr int kLongestCopy = 64;
// Pixels compared at once when looking for the next change from the row above.
constexpr int kBlockPixels = 16;

struct LengthCode {
    std::uint16_t code = 0;
    std::uint8_t extraBits = 0;
    std::uint16_t extra = 0;
};

// Deflate's length symbols for repeats of 3 to 258 bytes.
const std::array<LengthCode, 259>& lengthCodes() {
    static const auto table = [] {
        static constexpr std::uint16_t base[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                   15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                   67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr std::uint8_t extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        std::array<LengthCode, 259> t{};
        for (int c = 0; c < 29; ++c) {
            const int last = c == 28 ? 258 : base[c + 1] - 1;
            for (int len = base[c]; len <= last && len <= 258; ++len)
                t[static_cast<std::size_t>(len)] = {static_cast<std::uint16_t>(257 + c), extra[c],
                                                    static_cast<std::uint16_t>(len - base[c])};
        }
        // 258 has a code of its own; 227–257 keep code 284.
        t[258] = {285, 0, 0};
        return t;
    }();
    return table;
}

constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

int distanceExtraBits(int code) {
    return code < 4 ? 0 : code / 2 - 1;
}

// Deflate's distance symbol for a copy from `distance` bytes back (1 to 32768): looked up by
// distance − 1 below 256, by (distance − 1) / 128 above.
std::uint32_t distanceCode(std::uint32_t distance) {
    static const auto table = [] {
        std::array<std::uint8_t, 512> t{};
        for (std::uint32_t code = 0; code < 30; ++code) {
            const std::uint32_t last = code == 29 ? 32768 : kDistanceBase[code + 1] - 1u;
            for (std::uint32_t d = kDistanceBase[code]; d <= last; ++d)
                t[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = static_cast<std::uint8_t>(code);
        }
        return t;
    }();
    return table[distance <= 256 ? distance - 1 : 256 + ((distance - 1) >> 7)];
}

// Huffman code lengths for the frequencies, none longer than `limit`. Every alphabet handed
// here has at least two used symbols, so the code is complete as inflaters require.
std::vector<std::uint8_t> codeLengths(std::vector<std::uint32_t> freq, int limit) {
    const std::size_t n = freq.size();
    std::vector<std::uint8_t> lengths(n, 0);
    while (true) {
        // Nodes: leaves first, then the merged ones; parents recorded to read depths back.
        struct Node {
            std::uint64_t weight;
            int index;
        };
        const auto heavier = [](const Node& a, const Node& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
        };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
        std::vector<int> parent;
        std::vector<int> leafOf;
        for (std::size_t s = 0; s < n; ++s)
            if (freq[s] > 0) {
                queue.push({freq[s], static_cast<int>(parent.size())});
                parent.push_back(-1);
                leafOf.push_back(static_cast<int>(s));
            }
        const std::size_t leaves = leafOf.size();
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            const int merged = static_cast<int>(parent.size());
            parent.push_back(-1);
            parent[static_cast<std::size_t>(a.index)] = merged;
            parent[static_cast<std::size_t>(b.index)] = merged;
            queue.push({a.weight + b.weight, merged});
        }
        // Depths from the root down: a parent always comes after its children.
        std::vector<int> depth(parent.size(), 0);
        for (std::size_t i = parent.size(); i-- > 0;)
            if (parent[i] >= 0) depth[i] = depth[static_cast<std::size_t>(parent[i])] + 1;
        int deepest = 0;
        for (std::size_t i = 0; i < leaves; ++i)
            deepest = std::max(deepest, depth[i]);
        if (deepest <= limit) {
            for (std::size_t i = 0; i < leaves; ++i)
                lengths[static_cast<std::size_t>(leafOf[i])] = static_cast<std::uint8_t>(depth[i]);
            return lengths;
        }
        // Too deep: flatten the frequencies and build again.
        for (auto& f : freq)
            if (f > 0) f = std::max<std::uint32_t>(1, f >> 1);
    }
}

// Canonical codes for the lengths, bit-reversed since deflate sends codes from their top bit
// into a stream packed from the bottom.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
    std::array<int, 16> count{};
    for (auto l : lengths)
        ++count[l];
    count[0] = 0;
    std::array<int, 16> next{};
    int code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + count[static_cast<std::size_t>(bits - 1)]) << 1;
        next[static_cast<std::size_t>(bits)] = code;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int len = lengths[s];
        if (!len) continue;
        int c = next[static_cast<std::size_t>(len)]++;
        int reversed = 0;
        for (int i = 0; i < len; ++i, c >>= 1)
            reversed = (reversed << 1) | (c & 1);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
    return codes;
}

// At least two used symbols, so that the code is complete.
void keepTwoSymbols(std::vector<std::uint32_t>& freq) {
    int used = 0;
    for (auto f : freq)
        used += f > 0;
    for (std::size_t s = 0; used < 2 && s < freq.size(); ++s)
        if (freq[s] == 0) {
            freq[s] = 1;
            ++used;
        }
}

// The premultiplied pixel as PNG writes it: straight colour, bytes R, G, B, A from the bottom.
std::uint32_t straightBytes(std::uint32_t premultiplied) {
    const QRgb p = qUnpremultiply(premultiplied);
    return ((p >> 16) & 0xffu) | (p & 0xff00ff00u) | ((p & 0xffu) << 16);
}

// Each byte of a minus the same byte of b, modulo 256.
std::uint32_t byteDifferences(std::uint32_t a, std::uint32_t b) {
    constexpr std::uint32_t high = 0x80808080u;
    return ((a | high) - (b & ~high)) ^ ((a ^ ~b) & high);
}

} // namespace

PngEncoder::PngEncoder(int width, int height, int dotsPerMetreX, int dotsPerMetreY)
    : width_(std::max(1, width)), height_(std::max(1, height)), dotsX_(dotsPerMetreX),
      dotsY_(dotsPerMetreY), above_(static_cast<std::size_t>(width_), 0),
      straight_(static_cast<std::size_t>(width_), 0),
      filtered_(static_cast<std::size_t>(width_), 0),
      filteredAbove_(static_cast<std::size_t>(width_), 0), head_(std::size_t{1} << kHashBits, -1) {
    // zlib header: deflate with a 32 KiB window, no dictionary.
    stream_ += '\x78';
    stream_ += '\x01';
    tokens_.reserve(kBlockTokens + 4 * static_cast<std::size_t>(width_) + 16);
}

void PngEncoder::literalPixel(std::uint32_t bytes) {
    for (int i = 0; i < 4; ++i, bytes >>= 8)
        tokens_.push_back(bytes & 0xffu);
}

void PngEncoder::copy(std::uint32_t distance, std::uint32_t length) {
    const std::uint32_t code = distanceCode(distance);
    // At most 258 bytes a token, never fewer than 3.
    while (length > 0) {
        const std::uint32_t take = length <= 258 ? length : length - 258 < 3 ? length - 3 : 258;
        tokens_.push_back(kCopy | code << 25 | (distance - 1) << 9 | take);
        length -= take;
    }
}

void PngEncoder::sumByte(std::uint32_t byte) {
    adlerA_ += byte;
    adlerB_ += adlerA_;
    if (++adlerPending_ == kAdlerSpan) {
        adlerA_ %= kAdlerBase;
        adlerB_ %= kAdlerBase;
        adlerPending_ = 0;
    }
}

void PngEncoder::sumRow() {
    // The filter byte, then the row: its unchanged stretches are zeros, which leave A as it
    // is and add A for every byte to B.
    sumByte(kUpFilter);
    const auto zeros = [&](int pixels) {
        const std::uint64_t a = adlerA_ % kAdlerBase, b = adlerB_ % kAdlerBase;
        adlerA_ = static_cast<std::uint32_t>(a);
        adlerB_ = static_cast<std::uint32_t>((b + 4 * static_cast<std::uint64_t>(pixels) * a) %
                                             kAdlerBase);
        adlerPending_ = 0;
    };
    const std::uint32_t* f = filtered_.data();
    int x = 0;
    for (const auto& [from, to] : changed_) {
        if (from > x) zeros(from - x);
        std::uint32_t a = adlerA_, b = adlerB_, pending = adlerPending_;
        for (int i = from; i < to; ++i) {
            // Reduced before the sums could overflow.
            if (pending + 4 > kAdlerSpan) {
                a %= kAdlerBase;
                b %= kAdlerBase;
                pending = 0;
            }
            for (std::uint32_t bytes = f[i], k = 0; k < 4; ++k, bytes >>= 8) {
                a += bytes & 0xffu;
                b += a;
            }
            pending += 4;
        }
        adlerA_ = a;
        adlerB_ = b;
        adlerPending_ = pending;
        x = to;
    }
    if (width_ > x) zeros(width_ - x);
}

void PngEncoder::encodeRow(const std::uint32_t* row, const std::uint32_t* above) {
    const int w = width_;
    // The row filtered against the one above: zero wherever it did not change, which is
    // everywhere but the stretches found here; the buffer's stretches of two rows ago are
    // cleared first.
    std::swap(filtered_, filteredAbove_);
    std::swap(changed_, changedAbove_);
    std::uint32_t* f = filtered_.data();
    for (const auto& [from, to] : changed_)
        std::fill(f + from, f + to, 0u);
    changed_.clear();
    std::uint32_t* straight = straight_.data();
    for (int x = 0; x < w;) {
        // Whole blocks first: most of a row is as it was above.
        while (x + kBlockPixels <= w &&
               std::memcmp(row + x, above + x, kBlockPixels * sizeof *row) == 0)
            x += kBlockPixels;
        while (x < w && row[x] == above[x])
            ++x;
        if (x == w) break;
        const int from = x;
        for (; x < w && row[x] != above[x]; ++x) {
            const std::uint32_t s = straightBytes(row[x]);
            f[x] = byteDifferences(s, straight[x]);
            straight[x] = s;
        }
        changed_.push_back({from, x});
    }

    sumRow();
    tokens_.push_back(kUpFilter);
    // Where this row's pixels sit in the stream: pixel x of row r at r·(4w + 1) + 1 + 4x.
    const std::int64_t rowBytes = 4 * static_cast<std::int64_t>(w) + 1;
    const std::int64_t first = static_cast<std::int64_t>(rowsDone_) * w;
    const std::uint32_t* fa = filteredAbove_.data();
    std::size_t next = 0; // the first stretch of change not wholly before x
    for (int x = 0; x < w;) {
        // A run of the pixel before. Unchanged pixels are zero and changed ones are not, so a
        // run of zeros lasts to the next change.
        if (x > 0 && f[x] == f[x - 1]) {
            const int from = x;
            const std::uint32_t value = f[x - 1];
            if (value == 0) {
                while (next < changed_.size() && changed_[next].second <= x)
                    ++next;
                x = next < changed_.size() ? changed_[next].first : w;
            } else {
                while (x < w && f[x] == value)
                    ++x;
            }
            // Copies of the pixel before.
            copy(4, 4 * static_cast<std::uint32_t>(x - from));
            continue;
        }
        // A copy of pixels seen before, in this row or the one above, found by the hash of
        // the next two pixels.
        if (x + kShortestCopy <= w) {
            const std::uint32_t key = (f[x] * 0x9e3779b1u) ^ (f[x + 1] * 0x85ebca77u);
            std::int32_t& slot = head_[(key * 0x9e3779b1u) >> (32 - kHashBits)];
            const std::int64_t seen = slot;
            slot = static_cast<std::int32_t>(first + x);
            if (seen >= first - w && seen >= 0) {
                const bool thisRow = seen >= first;
                const int from = static_cast<int>(thisRow ? seen - first : seen - (first - w));
                const std::uint32_t* g = thisRow ? f : fa;
                const std::int64_t distance =
                    (thisRow ? 0 : rowBytes) + 4 * static_cast<std::int64_t>(x - from);
                int length = 0;
                if (distance > 0 && distance <= kWindow) {
                    const int limit = std::min({w - x, w - from, kLongestCopy});
                    while (length < limit && g[from + length] == f[x + length])
                        ++length;
                }
                if (length >= kShortestCopy) {
                    copy(static_cast<std::uint32_t>(distance),
                         4 * static_cast<std::uint32_t>(length));
                    x += length;
                    continue;
                }
            }
        }
        literalPixel(f[x]);
        ++x;
    }
}

void PngEncoder::addRows(const std::uint32_t* rows, std::size_t stride, int count) {
    for (int r = 0; r < count && rowsDone_ < height_; ++r, ++rowsDone_) {
        const std::uint32_t* row = rows + static_cast<std::size_t>(r) * stride;
        const std::uint32_t* above = r == 0 ? above_.data() : row - stride;
        encodeRow(row, above);
        if (tokens_.size() >= kBlockTokens) writeBlock(false);
    }
    if (count > 0) {
        const std::uint32_t* lastRow = rows + static_cast<std::size_t>(count - 1) * stride;
        std::copy(lastRow, lastRow + width_, above_.begin());
    }
}

void PngEncoder::putBits(std::uint32_t bits, int count) {
    bitBuffer_ |= static_cast<std::uint64_t>(bits) << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        for (int i = 0; i < 4; ++i)
            stream_ += static_cast<char>((bitBuffer_ >> (8 * i)) & 0xffu);
        bitBuffer_ >>= 32;
        bitCount_ -= 32;
    }
}

void PngEncoder::writeBlock(bool last) {
    const auto& lengths = lengthCodes();
    std::vector<std::uint32_t> litFreq(286, 0), distFreq(30, 0);
    for (std::uint32_t t : tokens_) {
        if (t & kCopy) {
            ++litFreq[lengths[t & 0x1ffu].code];
            ++distFreq[(t >> 25) & 0x1fu];
        } else {
            ++litFreq[t];
        }
    }
    litFreq[kEndOfBlock] = 1;
    keepTwoSymbols(litFreq);
    keepTwoSymbols(distFreq);
    const auto litLen = codeLengths(litFreq, 15), distLen = codeLengths(distFreq, 15);
    const auto litCode = canonicalCodes(litLen), distCode = canonicalCodes(distLen);

    std::size_t hlit = 286, hdist = 30;
    while (hlit > 257 && litLen[hlit - 1] == 0)
        --hlit;
    while (hdist > 1 && distLen[hdist - 1] == 0)
        --hdist;
    // Both length lists run together, squeezed with the repeat symbols 16, 17 and 18.
    std::vector<std::uint8_t> all(litLen.begin(), litLen.begin() + static_cast<long>(hlit));
    all.insert(all.end(), distLen.begin(), distLen.begin() + static_cast<long>(hdist));
    struct LengthSymbol {
        std::uint8_t symbol, extraBits, extra;
    };
    std::vector<LengthSymbol> squeezed;
    for (std::size_t i = 0; i < all.size();) {
        const std::uint8_t v = all[i];
        std::size_t same = 1;
        while (i + same < all.size() && all[i + same] == v)
            ++same;
        i += same;
        if (v == 0) {
            while (same >= 11) {
                const std::size_t r = std::min<std::size_t>(same, 138);
                squeezed.push_back({18, 7, static_cast<std::uint8_t>(r - 11)});
                same -= r;
            }
            if (same >= 3) {
                squeezed.push_back({17, 3, static_cast<std::uint8_t>(same - 3)});
                same = 0;
            }
        } else {
            squeezed.push_back({v, 0, 0});
            --same;
            while (same >= 3) {
                const std::size_t r = std::min<std::size_t>(same, 6);
                squeezed.push_back({16, 2, static_cast<std::uint8_t>(r - 3)});
                same -= r;
            }
        }
        for (; same > 0; --same)
            squeezed.push_back({v, 0, 0});
    }
    std::vector<std::uint32_t> clFreq(19, 0);
    for (const auto& s : squeezed)
        ++clFreq[s.symbol];
    keepTwoSymbols(clFreq);
    const auto clLen = codeLengths(clFreq, 7);
    const auto clCode = canonicalCodes(clLen);
    static constexpr int order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
    int hclen = 19;
    while (hclen > 4 && clLen[static_cast<std::size_t>(order[hclen - 1])] == 0)
        --hclen;

    putBits(last ? 1 : 0, 1);
    putBits(2, 2); // dynamic Huffman codes
    putBits(static_cast<std::uint32_t>(hlit - 257), 5);
    putBits(static_cast<std::uint32_t>(hdist - 1), 5);
    putBits(static_cast<std::uint32_t>(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i)
        putBits(clLen[static_cast<std::size_t>(order[i])], 3);
    for (const auto& s : squeezed) {
        putBits(clCode[s.symbol], clLen[s.symbol]);
        if (s.extraBits) putBits(s.extra, s.extraBits);
    }
    for (std::uint32_t t : tokens_) {
        if (t & kCopy) {
            const LengthCode& lc = lengths[t & 0x1ffu];
            putBits(litCode[lc.code], litLen[lc.code]);
            if (lc.extraBits) putBits(lc.extra, lc.extraBits);
            const std::uint32_t code = (t >> 25) & 0x1fu;
            putBits(distCode[code], distLen[code]);
            if (const int extra = distanceExtraBits(static_cast<int>(code)))
                putBits(((t >> 9) & 0xffffu) + 1 - kDistanceBase[code], extra);
        } else {
            putBits(litCode[t], litLen[t]);
        }
    }
    putBits(litCode[kEndOfBlock], litLen[kEndOfBlock]);
    tokens_.clear();
}

std::string PngEncoder::finish() {
    // Rows never given are transparent.
    const std::vector<std::uint32_t> clear(static_cast<std::size_t>(width_), 0);
    while (rowsDone_ < height_)
        addRows(clear.data(), 0, 1);
    writeBlock(true);
    // The last bits, padded to a byte, then the Adler-32 of everything the rows held.
    while (bitCount_ > 0) {
        stream_ += static_cast<char>(bitBuffer_ & 0xffu);
        bitBuffer_ >>= 8;
        bitCount_ -= 8;
    }
    bitCount_ = 0;
    appendBig32(stream_, (adlerB_ % kAdlerBase) << 16 | (adlerA_ % kAdlerBase));

    std::string header;
    appendBig32(header, static_cast<std::uint32_t>(width_));
    appendBig32(header, static_cast<std::uint32_t>(height_));
    header += '\x08'; // 8 bits a sample
    header += '\x06'; // RGBA
    header += std::string(3, '\0');
    std::string out(kPngSignature);
    out += pngChunk("IHDR", header);
    if (dotsX_ > 0 && dotsY_ > 0) {
        std::string phys;
        appendBig32(phys, static_cast<std::uint32_t>(dotsX_));
        appendBig32(phys, static_cast<std::uint32_t>(dotsY_));
        phys += '\x01'; // per metre
        out += pngChunk("pHYs", phys);
    }
    for (std::size_t at = 0; at < stream_.size(); at += kIdatBytes)
        out += pngChunk("IDAT", std::string_view(stream_).substr(at, kIdatBytes));
    out += pngChunk("IEND", "");
    return out;
}

} // namespace bondscape
