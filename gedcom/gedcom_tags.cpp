/*
 * Maps a GEDCOM line's five-character, blank-padded tag field to its Tag number and back. Standard
 * tags are numbered from 1 in table order and found through a 256-place open-addressed index built
 * once, on the first lookup. User tags are numbered from 1001 and found by a plain scan. TagName
 * reverses both and trims the padding.
 */
#include "gedcom/gedcom_tags.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pendrax {

namespace {

// Each entry padded to five characters, in the order of the Tag numbers.
constexpr std::array<std::string_view, 138> kStandardTags = {
    "ABBR ", "ADDR ", "ADR1 ", "ADR2 ", "ADOP ", "AFN  ", "AGE  ", "AGNC ", "ALIA ", "ANCE ", "ANCI ", "ANUL ", "ASSO ",
    "AUTH ", "BAPL ", "BAPM ", "BARM ", "BASM ", "BIRT ", "BLES ", "BLOB ", "BURI ", "CALN ", "CAST ", "CAUS ", "CENS ",
    "CHAN ", "CHAR ", "CHIL ", "CHR  ", "CHRA ", "CITY ", "CONC ", "CONF ", "CONL ", "CONT ", "COPR ", "CORP ", "CREM ",
    "CTRY ", "DATA ", "DATE ", "DEAT ", "DESC ", "DESI ", "DEST ", "DIV  ", "DIVF ", "DSCR ", "EDUC ", "EMIG ", "ENDL ",
    "ENGA ", "EVEN ", "FAM  ", "FAMC ", "FAMF ", "FAMS ", "FCOM ", "FILE ", "FORM ", "GEDC ", "GIVN ", "GRAD ", "HEAD ",
    "HUSB ", "IDNO ", "IMMI ", "INDI ", "LANG ", "LEGA ", "MARB ", "MARC ", "MARL ", "MARR ", "MARS ", "MEDI ", "NAME ",
    "NATI ", "NATU ", "NCHI ", "NICK ", "NMR  ", "NOTE ", "NPFX ", "NSFX ", "OBJE ", "OCCU ", "ORDI ", "ORDN ", "PAGE ",
    "PEDI ", "PHON ", "PLAC ", "POST ", "PROB ", "PROP ", "PUBL ", "QUAY ", "REFN ", "RELA ", "RELI ", "REPO ", "RESI ",
    "RESN ", "RETI ", "RFN  ", "RIN  ", "ROLE ", "SEX  ", "SLGC ", "SLGS ", "SOUR ", "SPFX ", "SSN  ", "STAE ", "STAT ",
    "SUBM ", "SUBN ", "SURN ", "TEMP ", "TEXT ", "TIME ", "TITL ", "TRLR ", "TYPE ", "VERS ", "WIFE ", "WILL ", "EMAIL",
    "FACT ", "FAX  ", "FONE ", "LATI ", "LONG ", "MAP  ", "ROMN ", "WWW  ",
};

constexpr std::array<std::string_view, 4> kUserTags = {"EMAIL", "UID  ", "STAT ", "TODO "};

} // namespace

namespace {

// The five characters of a padded tag as one number, none of them zero.
uint64_t TagKey(std::string_view padded)
{
    uint64_t key = 0;
    // The three upper bytes stay zero, so two keys are equal exactly when their five characters
    // are.
    std::memcpy(&key, padded.data(), 5);
    return key;
}

size_t TagSlot(uint64_t key)
{
    // Multiplicative hashing: the top eight bits of the product give a place from 0 to 255.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56);
}

} // namespace

Tag FindStandardTag(std::string_view padded)
{
    // Every line looks its tag up: one array of 256 places, found by the tag's five characters taken as a
    // number, with no string hashed or compared.
    struct Entry {
        uint64_t key = 0;
        Tag tag = Tag::None;
    };
    static const std::array<Entry, 256> index = [] {
        std::array<Entry, 256> built {};
        for (size_t i = 0; i < kStandardTags.size(); ++i) {
            const uint64_t key = TagKey(kStandardTags[i]);
            size_t at = TagSlot(key);
            // Linear probing; 138 entries in 256 places always leave a free place, so this loop
            // ends.
            while (built[at].key != 0)
                at = (at + 1) % built.size();
            // Entry i gets Tag i + 1, which keeps the numbers from 1 that TagName indexes back
            // with number - 1.
            built[at] = {key, static_cast<Tag>(i + 1)};
        }
        return built;
    }();
    // This check also keeps TagKey from copying five bytes out of a shorter view.
    if (padded.size() != 5)
        return Tag::None;
    const uint64_t key = TagKey(padded);
    // The index is never full, so a tag that is absent ends the probe at the first free place.
    for (size_t at = TagSlot(key); index[at].key != 0; at = (at + 1) % index.size())
        if (index[at].key == key)
            return index[at].tag;
    return Tag::None;
}

Tag FindUserTag(std::string_view padded)
{
    for (size_t i = 0; i < kUserTags.size(); ++i)
        if (kUserTags[i] == padded)
            return static_cast<Tag>(1001 + i);
    return Tag::None;
}

std::string_view TagName(Tag tag)
{
    int number = static_cast<int>(tag);
    std::string_view padded;
    if (number >= 1 && number <= static_cast<int>(kStandardTags.size()))
        padded = kStandardTags[number - 1];
    else if (number >= 1001 && number <= 1004)
        padded = kUserTags[number - 1001];
    // "AGE  " gives "AGE"; a number outside both ranges gives an empty view.
    while (!padded.empty() && padded.back() == ' ')
        padded.remove_suffix(1);
    return padded;
}

} // namespace pendrax
