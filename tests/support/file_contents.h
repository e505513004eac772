// The bytes of a file a test wrote or had the program write; empty when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace test_support
