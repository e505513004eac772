#include "records/delimited_text.h"

#include "core/block_reader.h"
#include "core/bounded_text.h"
#include "platform/codepage.h"

namespace {

constexpr char Quote = '"';
constexpr int ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// A UTF-8 character takes up to this many bytes: the room kept of a field before it is converted.
constexpr std::size_t Utf8BytesPerCharacter = 4;

} // namespace

DelimitedTextReader::DelimitedTextReader(const char* path)
{
    CopyBounded(path_, sizeof path_, path != nullptr ? path : "");
}

DelimitedTextReader::~DelimitedTextReader()
{
    Close();
}

bool DelimitedTextReader::Open(std::uint32_t* systemError)
{
    Close();
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::Read;
    options.share = platform::FileShare::None;
    options.disposition = platform::FileDisposition::OpenExisting;
    file_ = platform::File::Open(path_, options);
    const std::int64_t size = file_.IsOpen() ? file_.Size() : -1;
    if (size < 0) {
        if (systemError != nullptr)
            *systemError = platform::LastSystemError();
        Close();
        return false;
    }
    size_ = static_cast<std::uint64_t>(size);
    reader_ = std::make_unique<BlockReader>(file_, size_);
    // The mark is three bytes; a file that starts with only a part of it is read as it stands, which the
    // reader cannot give back: such a file's first bytes are kept apart and read first.
    utf8_ = true;
    for (int expected : ByteOrderMark) {
        if (reader_->Peek() != expected) {
            utf8_ = false;
            break;
        }
        pending_ += static_cast<char>(reader_->Next());
    }
    if (utf8_)
        pending_.clear();
    if (skipHeader)
        SkipLine();
    return true;
}

void DelimitedTextReader::Close()
{
    reader_.reset();
    file_.Close();
    pending_.clear();
    utf8_ = false;
}

bool DelimitedTextReader::HeldBinary() const
{
    return reader_ && reader_->HeldBinary();
}

int DelimitedTextReader::Peek()
{
    if (!pending_.empty())
        return static_cast<unsigned char>(pending_.front());
    return reader_ ? reader_->Peek() : -1;
}

int DelimitedTextReader::Next()
{
    if (!pending_.empty()) {
        const int c = static_cast<unsigned char>(pending_.front());
        pending_.erase(0, 1);
        return c;
    }
    return reader_ ? reader_->Next() : -1;
}

bool DelimitedTextReader::HasMore()
{
    return Peek() >= 0;
}

void DelimitedTextReader::SkipLine()
{
    while (HasMore() && !AtLineEnd(Peek()))
        ReadField(0);
    while (AtLineEnd(Peek()))
        Next();
}

std::string DelimitedTextReader::ReadField(std::size_t limit)
{
    const std::size_t room = utf8_ ? limit * Utf8BytesPerCharacter : limit;
    std::string kept;
    bool ended = false; // a NUL byte was met: nothing after it is kept
    auto keep = [&](int c) {
        if (c == 0)
            ended = true;
        if (!ended && kept.size() < room)
            kept += static_cast<char>(c);
    };
    // A quote that closes on its line makes a quoted field; one that does not is no quote at all: the field
    // is read again from its start as a plain one, and loses its stray quotes at the end. (The bytes of a
    // file's start kept apart are never a quote, so the field starts in the file.)
    bool stray = false;
    if (delimiter != Quote && Peek() == Quote && reader_) {
        const std::uint64_t start = reader_->Position();
        Next();
        bool closed = false;
        for (int c = Peek(); c >= 0 && !AtLineEnd(c); c = Peek()) {
            Next();
            if (c == Quote) {
                closed = Peek() != Quote;
                if (closed)
                    break;
                Next();
            }
            keep(c);
        }
        if (!closed) {
            reader_->Seek(start);
            kept.clear();
            ended = false;
            stray = true;
        }
    }
    // The unquoted field, or what follows the closing quote of a quoted one.
    while (!EndsField(Peek()))
        keep(Next());
    if (Peek() >= 0 && !AtLineEnd(Peek()))
        Next(); // the delimiter
    if (utf8_)
        kept = platform::Utf8ToCp1252(kept);
    if (kept.size() > limit)
        kept.resize(limit);
    if (stray) {
        const std::size_t first = kept.find_first_not_of(Quote);
        kept = first == std::string::npos ? std::string() : kept.substr(first, kept.find_last_not_of(Quote) - first + 1);
    }
    return kept;
}

std::optional<std::vector<std::pair<std::string, std::string>>> PreviewDelimitedText(DelimitedTextReader& reader,
                                                                                     int lines,
                                                                                     std::uint32_t* systemError)
{
    if (!reader.Open(systemError))
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> preview;
    for (int line = 0; line < lines && reader.HasMore(); ++line) {
        std::string first = reader.ReadField();
        std::string second = reader.ReadField();
        preview.emplace_back(std::move(first), std::move(second));
        reader.SkipLine();
    }
    reader.Close();
    return preview;
}
