// GetErrorStructure: the tags of the element being imported, one per line and indented by depth, then the
// text around the place where reading stopped with a caret under that place. The context of an opening error,
// which has no element yet, is the line where reading the prolog stopped.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "file.h"
#include "wexmor.h"

namespace {

const size_t kTextAfterFailure = 24;

std::string BuildContext(const WexmorFile& file)
{
    std::string context;
    if (!file.data || !file.pos || !file.elementStart)
        return context;
    const char* pos = file.pos;
    const char* textStart = file.elementStart;
    int depth = 0;
    const char* scan = std::strchr(file.elementStart, '<');
    while (scan && scan < pos) {
        const char* close = std::strchr(scan, '>');
        if (!close)
            break;
        bool endTag = scan[1] == '/';
        if (endTag)
            depth = std::max(depth - 1, 0);
        context.append(static_cast<size_t>(depth), '\t');
        context.append(scan, static_cast<size_t>(close - scan + 1));
        context += "\r\n";
        if (!endTag)
            ++depth;
        textStart = close + 1;
        scan = std::strchr(textStart, '<');
    }

    // The text from the end of the last tag up to a little past the failure, never past the input's end.
    const char* textEnd = pos;
    while (textEnd < pos + kTextAfterFailure && *textEnd)
        ++textEnd;
    context.append(static_cast<size_t>(depth), '\t');
    if (textStart < textEnd)
        context.append(textStart, static_cast<size_t>(textEnd - textStart));
    context += "\r\n";

    // A tag may reach past the read position: then the caret stands at the start of the text line.
    context.append(static_cast<size_t>(depth), '\t');
    if (textStart < pos)
        context.append(static_cast<size_t>(pos - textStart), '-');
    context += '^';
    return context;
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The prolog is read with blanks and line breaks skipped before each literal, and a file may break its lines
// anywhere in it: so the context is the one line of the file in which reading stopped, without the file's
// own line break (the caller's text has line ends of its own), then a caret under the place.
std::string BuildOpeningContext(const WexmorFile& file)
{
    std::string context;
    if (!file.data || !file.pos)
        return context;
    const char* stop = file.pos;
    // At the end of the input the reader had passed the blanks and line breaks after the last of the file's
    // content in search of more: the place is where that content ended, not an empty last line.
    if (*stop == '\0')
        while (stop > file.data && wexmor::IsBlank(stop[-1]))
            --stop;
    const char* lineStart = stop;
    while (lineStart > file.data && !IsLineBreak(lineStart[-1]))
        --lineStart;
    const char* lineEnd = stop;
    while (lineEnd < stop + kTextAfterFailure && *lineEnd && !IsLineBreak(*lineEnd))
        ++lineEnd;
    context.append(lineStart, static_cast<size_t>(lineEnd - lineStart));
    context += "\r\n";
    // A tab of the line stands as a tab above the caret too, so that the caret keeps its column however wide
    // the reader of the log shows tabs.
    for (const char* p = lineStart; p < stop; ++p)
        context += *p == '\t' ? '\t' : '-';
    context += '^';
    return context;
}

// Copies a context with its terminator into the buffer when it is shorter than size, else leaves the buffer
// empty; answers its length either way. Without memory for it there is no context.
template <typename Build> int AnswerContext(Build build, char* buffer, int size)
{
    std::string context;
    try {
        context = build();
    } catch (const std::bad_alloc&) {
        context.clear();
    }
    if (buffer && size > 0) {
        if (context.size() < static_cast<size_t>(size))
            std::memcpy(buffer, context.c_str(), context.size() + 1);
        else
            buffer[0] = '\0';
    }
    return static_cast<int>(std::min<size_t>(context.size(), INT32_MAX));
}

} // namespace

int wexmor::GetOpeningContext(char* buffer, int size, const WexmorFile& file)
{
    return AnswerContext([&file] { return BuildOpeningContext(file); }, buffer, size);
}

extern "C" int WZAPI GetErrorStructure(char* buffer, int size, WexmorFile* file)
{
    return AnswerContext([file] { return file ? BuildContext(*file) : std::string(); }, buffer, size);
}
