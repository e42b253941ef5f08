/*
 * Joins names onto the BONDSCAPE_TEST_DATA folder and reads whole files in binary mode, so the
 * bytes come back unchanged.
 */
#include "support/test_support.h"

#include <fstream>
#include <sstream>

namespace bondscape::test {

std::string dataPath(const std::string& name) {
    return std::string(BONDSCAPE_TEST_DATA) + "/" + name;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace bondscape::test
