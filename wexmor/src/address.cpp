// Postal addresses: typed parts and line breaks, phone and fax.
#include <cstring>

#include "accessors.h"
#include "elements.h"
#include "parts.h"

using namespace wexmor;

WZ_LIFETIME(WZAddress, Address)
WZ_TEXT(WZAddress, AddressPhone, phone)
WZ_TEXT(WZAddress, AddressFax, fax)

namespace {

// The marker that separates lines inside parts: AddAddressPart appends it for a null text,
// GetAddressPart reports it as WZ_ADDRESS_LINE_BREAK, and ReadAddress copies it from the file as
// it stands.
const char kLineBreak[] = "<lf/>";
// The type GetAddressPart answers when a part has no code, or its code matches none of
// kAddressPartWords by prefix.
const int kUnknownAddressPart = 0;
// GetAddressLine reads each part into a buffer of this length plus one byte for the terminator.
const size_t kLinePartLength = 63;

} // namespace

// A null address is ignored. A null text adds a line break rather than an empty part. Any other
// text is appended as an "ap" part tagged with the word for type.
extern "C" void WZAPI AddAddressPart(const char* text, int type, WZAddress* address)
{
    if (!address)
        return;
    if (!text)
        address->parts.Append(kLineBreak);
    else
        AppendPart(address->parts, "ap", WordAt(kAddressPartWords, type), text);
}

extern "C" int WZAPI GetAddressPart(char* buffer, int size, int continueReading, WZAddress* address)
{
    if (!address)
        return WZ_ADDRESS_END;
    // A zero continueReading restarts at the first part, so a caller walks the parts by passing 0
    // once and then nonzero.
    if (!continueReading)
        address->cursor = 0;
    if (TakeLiteral(address->parts, address->cursor, kLineBreak))
        return WZ_ADDRESS_LINE_BREAK;
    ParsedPart part;
    if (!ParsePart(address->parts, address->cursor, "ap", part))
        return WZ_ADDRESS_END;
    int type = kUnknownAddressPart;
    if (part.hasCode) {
        int index = FindCodeByPrefix(kAddressPartWords, part.code, part.codeLength);
        if (index >= 0)
            type = index;
    }
    CopyPartText(part, buffer, size);
    // The cursor moves past the part only after its text is copied, so the next call starts at the
    // part that follows.
    address->cursor = part.end;
    return type;
}

// Joins the parts up to the next line break, or up to the end, with single spaces. Parts "12",
// "Main St" and a break give "12 Main St" and 1. It answers 1 when a line or a bare break was
// found, and 0 at the end, where the buffer is left empty.
extern "C" int WZAPI GetAddressLine(char* buffer, int size, int continueReading, WZAddress* address)
{
    if (!address)
        return 0;
    WexmorText line;
    bool any = false;
    int continueFlag = continueReading;
    for (;;) {
        char part[kLinePartLength + 1];
        int type = GetAddressPart(part, sizeof part, continueFlag, address);
        // Only the first call may restart the walk; later calls must go on from the cursor, or the
        // line would begin again at the first part.
        continueFlag = 1;
        if (type == WZ_ADDRESS_END)
            break;
        any = true;
        if (type == WZ_ADDRESS_LINE_BREAK)
            break;
        if (line.Length())
            line.Append(" ");
        line.Append(part);
    }
    if (buffer && size > 0) {
        // Cuts to size - 1 bytes: "12 Main St" with size 5 gives "12 M".
        size_t count = line.Length() < static_cast<size_t>(size - 1) ? line.Length() : static_cast<size_t>(size - 1);
        std::memcpy(buffer, line.Read(), count);
        buffer[count] = '\0';
    }
    return any ? 1 : 0;
}

namespace wexmor {

void WriteAddress(WexmorFile& file, const WZAddress& address)
{
    WriteLiteral(file, "<address>");
    // The parts already hold markup ("ap" elements and line break markers), so they are written
    // raw and not escaped.
    WriteLiteral(file, address.parts.Read());
    WriteOptionalText(file, "phone", address.phone);
    WriteOptionalText(file, "fax", address.fax);
    WriteLiteral(file, "</address>");
}

int ReadAddress(WexmorFile& file, std::unique_ptr<WZAddress>& slot)
{
    WZAddress* address = NewInto(slot);
    if (!address)
        return kNoMemory;
    if (!OpenPlainElement(file, "address"))
        return kErrorAddress;
    // Line breaks and "ap" elements may come in any order and number; anything else ends the
    // parts, and phone then fax must follow in that order.
    for (;;) {
        SkipComments(file);
        if (MatchLiteral(file, kLineBreak, true)) {
            address->parts.Append(kLineBreak);
        } else if (IsStartTagNext(file, "ap")) {
            if (!AppendRawPart(file, address->parts))
                return kErrorAddressPart;
        } else {
            break;
        }
    }
    if (int error = ReadOptionalText(file, address->phone, "phone", kErrorPhone))
        return error;
    if (int error = ReadOptionalText(file, address->fax, "fax", kErrorFax))
        return error;
    return MatchEndTag(file, "address") ? 0 : kErrorAddress;
}

} // namespace wexmor
