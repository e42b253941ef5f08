#pragma once
// Small helpers shared by the tests: fixture files and temporary folders.
#include <string>

namespace bondscape::test {

// Full path of a file under tests/data.
std::string dataPath(const std::string& name);

// Whole contents of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace bondscape::test
