#pragma once
// Several conversions in one call of `convert`, spread over worker processes.
#include <string>
#include <vector>

namespace bondscape::cli {

// Converts the IN OUT pairs in `paths`. The arguments of argv not listed in `notForwarded` (the
// options) apply to every pair. With one job the pairs are done one after another here;
// with more, they are shared out to that many workers (this program again), each taking
// its share in order. A pair that fails prints its reason on one line and the rest go on;
// the status is 1 when any failed.
int convertBatch(int argc, char** argv, const std::vector<std::string>& paths,
                 const std::vector<int>& notForwarded, int jobs);

} // namespace bondscape::cli
