// The reference records: person references (with and without a role), excerpt references and repository
// references, each a list.
#include <cstring>

#include "accessors.h"
#include "elements.h"

using namespace wexmor;

WZ_LIFETIME(WZPersonref, Personref)
WZ_NUMBER(WZPersonref, PersonrefPref, pref)
WZ_NUMBER(WZPersonref, PersonrefSeq, seq)
WZ_NUMBER(WZPersonref, PersonrefPersonid, personId)
WZ_NEXT(WZPersonref, Personref)

WZ_LIFETIME(WZPersonrefrole, Personrefrole)
WZ_RECORD(WZPersonrefrole, PersonrefrolePersonref, WZPersonref, personrefs)
WZ_TEXT(WZPersonrefrole, PersonrefroleRole, role)
WZ_NEXT(WZPersonrefrole, Personrefrole)

WZ_LIFETIME(WZExcerptref, Excerptref)
WZ_NUMBER(WZExcerptref, ExcerptrefExcerptId, excerptId)
WZ_NEXT(WZExcerptref, Excerptref)

WZ_LIFETIME(WZRepref, Repref)
WZ_NUMBER(WZRepref, ReprefRef, ref)
WZ_TEXT(WZRepref, ReprefCallnumber, callnumber)
WZ_TEXT(WZRepref, ReprefNote, note)
WZ_NEXT(WZRepref, Repref)

namespace wexmor {

namespace {

// "</", the name and ">", with nothing skipped: the end tag must follow the content directly.
bool TakeEndTag(WexmorFile& file, const char* name)
{
    return ConsumeByte(file, '<') && ConsumeByte(file, '/') && MatchLiteral(file, name, true) && ConsumeByte(file, '>');
}

// Reads one person reference: the start tag with its optional pref and seq attributes, then
// content of the form WritePersonrefs writes (P and the id, as in P12), then the end tag. Every
// failure is kErrorPersonRef.
int ReadPersonref(WexmorFile& file, const char* name, WZPersonref& ref)
{
    if (!MatchStartTag(file, name, true))
        return kErrorPersonRef;
    char value[kAttributeSize];
    // pref is 1 only when the attribute is read and is exactly "true"; "false", any other value
    // and an absent attribute all give 0.
    ref.pref = (ReadAttribute(file, value, "pref") == kRead && std::strcmp(value, "true") == 0) ? 1 : 0;
    // An absent seq leaves the field as it was.
    if (ReadAttribute(file, value, "seq") == kRead)
        ref.seq = ParseNumber(value);
    if (!MatchLiteral(file, ">", true))
        return kErrorPersonRef;
    // The content runs to the next '<' and is taken as it stands, with no unescaping and no blanks
    // removed. It must fit value with its terminator, so at most kAttributeSize - 1 bytes; a
    // missing '<' is an error too.
    const char* lt = std::strchr(file.pos, '<');
    size_t length = lt ? static_cast<size_t>(lt - file.pos) : 0;
    if (!lt || length >= kAttributeSize)
        return kErrorPersonRef;
    std::memcpy(value, file.pos, length);
    value[length] = '\0';
    int32_t id = 0;
    // ParseLetteredId needs the letter P ahead of the number, and only a parsed id is stored.
    if (!ParseLetteredId(value, 'P', id))
        return kErrorPersonRef;
    ref.personId = id;
    // The read position goes to the '<' itself, so the end tag must follow the content with
    // nothing between.
    file.pos = lt;
    return TakeEndTag(file, name) ? 0 : kErrorPersonRef;
}

// Reads one role entry: a plain start tag, one or more person references, a required role text and
// the end tag.
int ReadPersonrefrole(WexmorFile& file, const char* name, WZPersonrefrole& entry)
{
    if (!OpenPlainElement(file, name))
        return kErrorRoleRef;
    // The nested list's own error code is passed up unchanged.
    if (int error = ReadPersonrefs(file, "personref", entry.personrefs))
        return error;
    // Any failure of the role text is reported as kErrorRole.
    if (ReadRequiredText(file, entry.role, "role", kErrorRole))
        return kErrorRole;
    return MatchEndTag(file, name) ? 0 : kErrorRoleRef;
}

} // namespace

// Writes the list in order, one element per record, under the given name; a null list writes
// nothing. pref and seq are written only when not negative. pref 1 becomes "true" and any other
// non-negative value becomes "false", so a pref of 2 is read back as 0.
void WritePersonrefs(WexmorFile& file, const char* name, const WZPersonref* ref)
{
    for (; ref; ref = ref->next.get()) {
        WriteLiteral(file, "<");
        WriteLiteral(file, name);
        if (ref->pref >= 0)
            WriteAttribute(file, "pref", ref->pref == 1 ? "true" : "false");
        if (ref->seq >= 0) {
            char seq[16];
            // 16 bytes hold the sign and digits of any int with the terminator.
            std::snprintf(seq, sizeof seq, "%d", ref->seq);
            WriteAttribute(file, "seq", seq);
        }
        WriteLiteral(file, ">P");
        WriteNumber(file, ref->personId);
        WriteEndTag(file, name);
    }
}

// Reads one or more references of the given name into a list in file order. slot always points at
// the unique_ptr the next record goes into: first at the start, then the previous record's next.
// The first element must be there, and reading goes on while the next start tag has the same name.
// On an error the records already read stay linked from first.
int ReadPersonrefs(WexmorFile& file, const char* name, std::unique_ptr<WZPersonref>& first)
{
    std::unique_ptr<WZPersonref>* slot = &first;
    do {
        // A null from NewInto is reported as kNoMemory.
        WZPersonref* ref = NewInto(*slot);
        if (!ref)
            return kNoMemory;
        if (int error = ReadPersonref(file, name, *ref))
            return error;
        slot = &ref->next;
    } while (IsStartTagNext(file, name));
    return 0;
}

// Each role entry is a plain element holding its person references under the name personref and
// then its role, which is written even when empty.
void WritePersonrefroles(WexmorFile& file, const char* name, const WZPersonrefrole* entry)
{
    for (; entry; entry = entry->next.get()) {
        WriteLiteral(file, "<");
        WriteLiteral(file, name);
        WriteLiteral(file, ">");
        WritePersonrefs(file, "personref", entry->personrefs.get());
        WriteTextElement(file, "role", entry->role);
        WriteEndTag(file, name);
    }
}

// Same list reading as ReadPersonrefs, one role entry per element of the given name.
int ReadPersonrefroles(WexmorFile& file, const char* name, std::unique_ptr<WZPersonrefrole>& first)
{
    std::unique_ptr<WZPersonrefrole>* slot = &first;
    do {
        WZPersonrefrole* entry = NewInto(*slot);
        if (!entry)
            return kNoMemory;
        if (int error = ReadPersonrefrole(file, name, *entry))
            return error;
        slot = &entry->next;
    } while (IsStartTagNext(file, name));
    return 0;
}

// Each reference is written as excerptref with X and the id as content, so an id of 0 gives X0.
void WriteExcerptrefs(WexmorFile& file, const WZExcerptref* ref)
{
    for (; ref; ref = ref->next.get()) {
        WriteLiteral(file, "<excerptref>X");
        WriteNumber(file, ref->excerptId);
        WriteLiteral(file, "</excerptref>");
    }
}

namespace {

// One reference; false when it cannot be read, which leaves its excerpt id 0.
bool ReadExcerptref(WexmorFile& file, WZExcerptref& ref)
{
    char value[kAttributeSize];
    int32_t id = 0;
    if (ReadCodeElement(file, value, sizeof value, "excerptref") != kRead || !ParseLetteredId(value, 'X', id))
        return false;
    ref.excerptId = id;
    return true;
}

} // namespace

// The first reference must read, or the list fails with kErrorExcerptRef. It is created before it
// is read, so a failed first reference still leaves a record in first.
int ReadExcerptrefs(WexmorFile& file, std::unique_ptr<WZExcerptref>& first)
{
    WZExcerptref* ref = NewInto(first);
    if (!ref)
        return kNoMemory;
    if (!ReadExcerptref(file, *ref))
        return kErrorExcerptRef;
    // The failure of a later reference is not its list's: the reference stays in the list with the excerpt id
    // 0, which names no excerpt, and where it leaves the reading the enclosing element fails at the tag it
    // expects next.
    while (IsStartTagNext(file, "excerptref")) {
        ref = NewInto(ref->next);
        if (!ref)
            return kNoMemory;
        // Without the break, a start tag that ReadExcerptref fails on without moving the read
        // position would be found again by IsStartTagNext each round, and the loop would not end.
        const char* start = file.pos;
        if (!ReadExcerptref(file, *ref) && file.pos == start)
            break; // a start tag that does not close: nothing of it was read
    }
    return 0;
}

// Writes a single repository reference, not a list: the id as an attribute with the letter R, then
// callnumber and note, each only when not empty.
void WriteRepref(WexmorFile& file, const WZRepref& repref)
{
    WriteLiteral(file, "<repositoryref");
    WriteIdAttribute(file, "ref", 'R', repref.ref);
    WriteLiteral(file, ">");
    WriteOptionalText(file, "callnumber", repref.callnumber);
    WriteOptionalText(file, "note", repref.note);
    WriteLiteral(file, "</repositoryref>");
}

// Creates the record in slot before reading, so on any error slot holds a partly filled record.
// The ref attribute is required; a missing or unparsable id is kErrorRepositoryRefId, kept apart
// from a malformed tag.
int ReadRepref(WexmorFile& file, std::unique_ptr<WZRepref>& slot)
{
    WZRepref* repref = NewInto(slot);
    if (!repref)
        return kNoMemory;
    if (!MatchStartTag(file, "repositoryref", true))
        return kErrorRepositoryRef;
    int32_t id = 0;
    char value[kAttributeSize];
    if (ReadAttribute(file, value, "ref") != kRead || !ParseLetteredId(value, 'R', id))
        return kErrorRepositoryRefId;
    repref->ref = id;
    if (!MatchLiteral(file, ">", true))
        return kErrorRepositoryRef;
    // callnumber comes before note; both are optional, only this order is read, and each reports
    // its own error code.
    if (int error = ReadOptionalText(file, repref->callnumber, "callnumber", kErrorCallNumber))
        return error;
    if (int error = ReadOptionalText(file, repref->note, "note", kErrorNote))
        return error;
    return MatchEndTag(file, "repositoryref") ? 0 : kErrorRepositoryRef;
}

} // namespace wexmor
