#pragma once
// The entry points of the fuzz targets. Each takes one input the way its reader meets it from
// outside, must never crash, hang or leak, and checks a round trip where one exists. The same
// functions run under libFuzzer (the fuzz build) and over the kept crashers in the ordinary
// test suite.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace bondscape::fuzz {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name; // also the folder of its seeds and kept crashers
    FuzzEntry run;
};

int fuzzBsc(const std::uint8_t* data, std::size_t size);
int fuzzMolfile(const std::uint8_t* data, std::size_t size);
int fuzzClipboardRecord(const std::uint8_t* data, std::size_t size);
int fuzzClipboardExchange(const std::uint8_t* data, std::size_t size);
int fuzzPictureDocument(const std::uint8_t* data, std::size_t size);
int fuzzPngChunks(const std::uint8_t* data, std::size_t size);
int fuzzSettingsStore(const std::uint8_t* data, std::size_t size);
int fuzzLibrary(const std::uint8_t* data, std::size_t size);
int fuzzSmiles(const std::uint8_t* data, std::size_t size);
int fuzzCliScript(const std::uint8_t* data, std::size_t size);
int fuzzThemeRecord(const std::uint8_t* data, std::size_t size);

// Every target, by name.
std::span<const FuzzTarget> fuzzTargets();

// A broken promise of a reader: prints what and where, then aborts so that the fuzzer keeps the
// input.
[[noreturn]] void fuzzFailure(const char* what, const char* file, int line);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace bondscape::fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::bondscape::fuzz::fuzzFailure(#cond, __FILE__, __LINE__);                    \
    } while (false)
