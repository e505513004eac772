// Event types: class, description, GEDCOM tag and the number of roles.
#include <cstring>

#include "accessors.h"
#include "elements.h"
#include "words.h"

using namespace wexmor;

WZ_LIFETIME(WZEventtype, Eventtype)
WZ_NUMBER(WZEventtype, EventtypeId, id)
WZ_NUMBER(WZEventtype, EventtypeClass, eventClass)
WZ_CODE(WZEventtype, EventtypeLanguage, lang)
WZ_TEXT(WZEventtype, EventtypeDescription, description)
WZ_CODE(WZEventtype, EventtypeGedcomtag, gedcomtag)
WZ_NUMBER(WZEventtype, EventtypeRoles, roles)
WZ_TEXT(WZEventtype, EventtypeNote, note)

namespace {

// The class written when eventClass has no word in kEventClassWords.
const int kOtherEvent = 0;
// The longest gedcomtag accepted on reading: "BIRTH", with 5 characters, fails with
// kErrorGedcomTag.
const size_t kGedcomTagLength = 4;

// BeginImport has already consumed "<eventtype", so reading starts at the attributes. The id,
// class and lang attributes are read here, then ">".
int ReadEventtype(WexmorFile& file, WZEventtype& eventtype)
{
    WZ_TRY(ReadIdAttribute(file, "id", 'E', eventtype.id));
    char value[kAttributeSize];
    // A missing class attribute gives kErrorEventtypeClass, and a class word that matches nothing
    // gives kErrorClass.
    if (ReadAttribute(file, value, "class") != kRead)
        return kErrorEventtypeClass;
    eventtype.eventClass = FindWordByPrefix(kEventClassWords, value);
    if (eventtype.eventClass < 0)
        return kErrorClass;
    if (!ReadLangAttribute(file, eventtype.lang, sizeof eventtype.lang))
        return kErrorLang;
    if (!MatchLiteral(file, ">", true))
        return kErrorEventtype;
    WZ_TRY(ReadRequiredText(file, eventtype.description, "description", kErrorDescription));
    WexmorText tag;
    switch (ReadTextElement(file, tag, "gedcomtag")) {
    case kMalformed:
        return kErrorGedcomTag;
    case kAbsent:
        break;
    case kRead:
        if (tag.Length() > kGedcomTagLength)
            return kErrorGedcomTag;
        SetCode(eventtype.gedcomtag, sizeof eventtype.gedcomtag, tag.Read());
        break;
    }
    int32_t roles = 0;
    // An absent roles element leaves the field as the caller set it; only a malformed one is an
    // error.
    switch (ReadIntElement(file, roles, "roles")) {
    case kMalformed:
        return kErrorRoles;
    case kRead:
        eventtype.roles = roles;
        break;
    case kAbsent:
        break;
    }
    WZ_TRY(ReadOptionalText(file, eventtype.note, "note", kErrorNote));
    return MatchEndTag(file, "eventtype") ? 0 : kErrorEventtype;
}

} // namespace

extern "C" int WZAPI EventtypeExport(WexmorFile* file, WZEventtype* eventtype)
{
    // A record with id 0 is refused before anything is written.
    if (!eventtype || eventtype->id == 0)
        return WZ_EXPORT_NO_ID;
    // BeginExport checks that the event type section may come next, given the sections already
    // written. EndExport completes the record once it is written.
    WZ_TRY(BeginExport(file, kEventtypeSection, 16));
    WriteLiteral(*file, "<eventtype");
    WriteIdAttribute(*file, "id", 'E', eventtype->id);
    const char* word = WordAt(kEventClassWords, eventtype->eventClass);
    WriteAttribute(*file, "class", word ? word : WordAt(kEventClassWords, kOtherEvent));
    WriteLangAttribute(*file, eventtype->lang);
    WriteLiteral(*file, ">");
    WriteTextElement(*file, "description", eventtype->description);
    // An empty code leaves the gedcomtag element out; a negative roles value below likewise leaves
    // roles out.
    if (eventtype->gedcomtag[0]) {
        WriteLiteral(*file, "<gedcomtag>");
        WriteText(*file, eventtype->gedcomtag);
        WriteLiteral(*file, "</gedcomtag>");
    }
    if (eventtype->roles >= 0)
        WriteNumberElement(*file, "roles", eventtype->roles);
    WriteOptionalText(*file, "note", eventtype->note);
    WriteLiteral(*file, "</eventtype>");
    return EndExport(*file, kEventtypeSection);
}

// Each call reads the next eventtype element. A null record, or no further eventtype element,
// gives WZ_END_EVENTTYPE, which ends a caller's loop.
extern "C" int WZAPI EventtypeImport(WexmorFile* file, int flag, WZEventtype* eventtype)
{
    if (!eventtype)
        return WZ_END_EVENTTYPE;
    WZ_TRY(BeginImport(file, flag, "eventtype", WZ_END_EVENTTYPE));
    return ReadEventtype(*file, *eventtype);
}
