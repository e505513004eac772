// The bytes of a file a test wrote or had the program write; empty when it cannot be read.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// Reads the file into `bytes` (a std::string or a vector of bytes) in one piece: sized once from the file's
// length, not grown through a stream, since the crash tests read whole databases after every killed operation
// and each growth of a large buffer is fresh memory. Whatever follows the length found (a file still
// growing, or one whose length cannot be told) is read on to its end.
template <typename Bytes> void ReadWholeFileInto(const std::string& path, Bytes& bytes)
{
    bytes.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return;
    const std::streamoff length = in.tellg();
    if (length < 0) {
        in.close();
        in.clear();
        in.open(path, std::ios::binary);
    } else {
        in.seekg(0);
    }
    if (length > 0) {
        bytes.resize(static_cast<std::size_t>(length));
        in.read(reinterpret_cast<char*>(bytes.data()), length);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in)
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    ReadWholeFileInto(path, bytes);
    return bytes;
}

// Writes the bytes as the whole file and answers its path.
inline std::string Made(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

} // namespace test_support
