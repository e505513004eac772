// Stand-alone driver for the fuzz targets when they are not built with libFuzzer: runs every seed file
// (or every file of a seed folder) once, then a fixed number of mutations of them (bit flips, byte changes,
// cuts, duplicated and removed runs) from a fixed seed, so that a failure repeats exactly.
//
//     <target> [--iterations=N] [--shard=K/COUNT] seed-file-or-folder...
//
// A shard runs every COUNT-th seed and mutation, starting at K (0-based); the mutations are drawn from the
// one seeded stream whatever the shard, so the shards of a run together try exactly what one process would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const Bytes& input)
{
    // A copy of exactly the input's size, so that a read past its end is caught by the sanitizer.
    auto* copy = static_cast<uint8_t*>(std::malloc(input.size() ? input.size() : 1));
    if (!input.empty())
        std::memcpy(copy, input.data(), input.size());
    LLVMFuzzerTestOneInput(copy, input.size());
    std::free(copy);
}

// The edits a mutation makes to an input.
class MutableInput {
public:
    explicit MutableInput(const Bytes& seed) : bytes_(seed) {}
    size_t size() const { return bytes_.size(); }
    void Flip(size_t at, int bit) { bytes_[at] ^= static_cast<uint8_t>(1u << bit); }
    void Set(size_t at, uint8_t value) { bytes_[at] = value; }
    void Cut(size_t size) { bytes_.resize(size); }
    void Remove(size_t at, size_t length) { bytes_.erase(bytes_.begin() + at, bytes_.begin() + at + length); }
    void Repeat(size_t at, size_t length, size_t to)
    {
        Bytes run(bytes_.begin() + at, bytes_.begin() + at + length);
        bytes_.insert(bytes_.begin() + to, run.begin(), run.end());
    }
    Bytes& bytes() { return bytes_; }

private:
    Bytes bytes_;
};

// The same edits followed by the input's size alone: a shard draws every mutation of the stream, but copies
// and changes only the bytes of its own, which are a fraction of them.
class InputSize {
public:
    explicit InputSize(const Bytes& seed) : size_(seed.size()) {}
    size_t size() const { return size_; }
    void Flip(size_t, int) {}
    void Set(size_t, uint8_t) {}
    void Cut(size_t size) { size_ = size; }
    void Remove(size_t, size_t length) { size_ -= length; }
    void Repeat(size_t, size_t length, size_t) { size_ += length; }

private:
    size_t size_;
};

// Draws one mutation from the stream and makes it on the input. Each draw is its own statement, so that the
// stream's order is fixed: where a byte's position and its new value are both drawn, the value comes first.
template <typename Input>
void Mutate(Input& out, std::mt19937& random)
{
    int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) {
        size_t size = out.size();
        switch (random() % 6) {
        case 0: // flip a bit
            if (size) {
                int bit = static_cast<int>(random() % 8);
                out.Flip(random() % size, bit);
            }
            break;
        case 1: // any byte
            if (size) {
                auto value = static_cast<uint8_t>(random());
                out.Set(random() % size, value);
            }
            break;
        case 2: // cut the tail
            if (size)
                out.Cut(random() % size);
            break;
        case 3: { // remove a run
            if (size < 2)
                break;
            size_t at = random() % size;
            size_t length = 1 + random() % std::min<size_t>(64, size - at);
            out.Remove(at, length);
            break;
        }
        case 4: { // repeat a run
            if (!size)
                break;
            size_t at = random() % size;
            size_t length = 1 + random() % std::min<size_t>(64, size - at);
            out.Repeat(at, length, random() % (size + 1));
            break;
        }
        case 5: { // an interesting byte
            static const uint8_t interesting[] = {0, 0xFF, 0x7F, 0x80, '<', '>', '/', '"', '@', '\n', '\r', ' ', '0'};
            if (size) {
                uint8_t value = interesting[random() % sizeof interesting];
                out.Set(random() % size, value);
            }
            break;
        }
        }
    }
}

// "K/COUNT" with 0 <= K < COUNT.
bool ParseShard(const char* text, long& index, long& count)
{
    char* end = nullptr;
    index = std::strtol(text, &end, 10);
    if (end == text || *end != '/')
        return false;
    const char* countText = end + 1;
    count = std::strtol(countText, &end, 10);
    return end != countText && *end == '\0' && count > 0 && index >= 0 && index < count;
}

} // namespace

int main(int argc, char** argv)
{
    long iterations = 1000;
    long shardIndex = 0;
    long shardCount = 1;
    std::vector<std::filesystem::path> seedFiles;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--iterations=", 13) == 0) {
            iterations = std::strtol(argv[i] + 13, nullptr, 10);
            continue;
        }
        if (std::strncmp(argv[i], "--shard=", 8) == 0) {
            if (!ParseShard(argv[i] + 8, shardIndex, shardCount)) {
                std::fprintf(stderr, "fuzz: bad shard \"%s\", expected K/COUNT\n", argv[i] + 8);
                return 2;
            }
            continue;
        }
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            // A folder's files in name order: every shard must see the same list.
            std::vector<std::filesystem::path> inFolder;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    inFolder.push_back(entry.path());
            std::sort(inFolder.begin(), inFolder.end());
            seedFiles.insert(seedFiles.end(), inFolder.begin(), inFolder.end());
        } else {
            seedFiles.push_back(path);
        }
    }
    std::vector<Bytes> seeds;
    for (const auto& file : seedFiles)
        seeds.push_back(ReadWholeFile(file));
    if (seeds.empty())
        seeds.push_back(Bytes());

    const auto ours = [&](std::size_t number) { return static_cast<long>(number % shardCount) == shardIndex; };
    std::size_t seedsRun = 0;
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (ours(i)) {
            Run(seeds[i]);
            ++seedsRun;
        }
    std::mt19937 random(20261210);
    long mutationsRun = 0;
    for (long i = 0; i < iterations; ++i) {
        // Every mutation is drawn, so that the stream stays the same; only this shard's are made and run.
        const Bytes& seed = seeds[random() % seeds.size()];
        if (ours(static_cast<std::size_t>(i))) {
            MutableInput input(seed);
            Mutate(input, random);
            Run(input.bytes());
            ++mutationsRun;
        } else {
            InputSize input(seed);
            Mutate(input, random);
        }
    }
    std::printf("fuzz: shard %ld of %ld: %zu of %zu seeds, %ld of %ld mutations, no failure\n", shardIndex + 1,
                shardCount, seedsRun, seeds.size(), mutationsRun, iterations);
    return 0;
}
