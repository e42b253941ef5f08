/*
 * Reports a broken check as file, line and message on stderr, then aborts.
 */
#include "fuzz/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

namespace bondscape::fuzz {

void fuzzFailure(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace bondscape::fuzz
