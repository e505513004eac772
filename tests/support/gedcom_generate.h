// Large GEDCOM files for the benchmarks and the import tests: real files copied over and over with renumbered
// cross-references, and the number of persons a file holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

inline size_t CountPersons(std::string_view gedcom)
{
    size_t count = 0;
    for (size_t at = 0; (at = gedcom.find(" INDI", at)) != std::string_view::npos; ++at) {
        size_t lineStart = gedcom.rfind('\n', at);
        lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        if (gedcom.substr(lineStart, 3) == "0 @")
            ++count;
    }
    return count;
}

// The records of a file (HEAD and TRLR left out) with every cross-reference given a suffix.
inline std::string RenumberedRecords(std::string_view gedcom, const std::string& suffix)
{
    std::string out;
    out.reserve(gedcom.size() + gedcom.size() / 8);
    size_t start = gedcom.find("\n0 ");
    size_t end = gedcom.rfind("0 TRLR");
    std::string_view records = gedcom.substr(start + 1, end - start - 1);
    for (size_t i = 0; i < records.size(); ++i) {
        char c = records[i];
        out += c;
        if (c != '@' || i + 1 >= records.size() || records[i + 1] == '@' || records[i + 1] == '#')
            continue;
        size_t close = records.find('@', i + 1);
        if (close == std::string_view::npos || close - i > 12 ||
            records.substr(i, close - i).find(' ') != std::string_view::npos)
            continue;
        out.append(records.substr(i + 1, close - i - 1));
        out += suffix;
        out += '@';
        i = close;
    }
    return out;
}

inline std::string MakeLargeFile(const std::string& royal, const std::string& presidents, size_t persons)
{
    std::string file = "0 HEAD\r\n1 SOUR Bench\r\n1 CHAR ANSEL\r\n";
    size_t made = 0;
    for (int round = 0; made < persons; ++round) {
        // Each copy has cross-references of its own: both files number their records from 1.
        file += RenumberedRecords(royal, "R" + std::to_string(round));
        file += RenumberedRecords(presidents, "P" + std::to_string(round));
        made = CountPersons(file);
    }
    return file + "0 TRLR\r\n";
}

} // namespace bench

namespace bench {

// One family tree of about `persons` persons (at least the root couple): the root @I1@ and spouse, then, taken
// generation by generation, every descendant married and with three children while the persons last. Each
// person has a name, a sex and a birth, each couple a marriage.
inline std::string MakeDescendantTree(size_t persons)
{
    const char* const given[] = {"Anna", "Bernt", "Clara", "David", "Elin", "Frida", "Gustav", "Hanna"};
    const char* const surnames[] = {"Aas", "Berg", "Dahl", "Eide", "Fjeld", "Haug", "Lund"};
    struct Person {
        size_t generation = 0;
        size_t parents = 0; // family of the parents, 0 none
        size_t family = 0;  // own family, 0 none
    };
    std::vector<Person> all(3); // ids from 1
    std::string families;
    size_t familyCount = 0;
    std::vector<size_t> queue {1};
    all[2].generation = 0;
    for (size_t at = 0; at < queue.size() && all.size() - 1 + 4 <= persons; ++at) {
        const size_t id = queue[at];
        size_t spouse = id == 1 ? 2 : all.size();
        if (id != 1)
            all.push_back({all[id].generation, 0, 0});
        const size_t family = ++familyCount;
        all[id].family = all[spouse].family = family;
        families += "0 @F" + std::to_string(family) + "@ FAM\r\n1 HUSB @I" + std::to_string(id) + "@\r\n1 WIFE @I" +
                    std::to_string(spouse) + "@\r\n1 MARR\r\n2 DATE " + std::to_string(1520 + 25 * all[id].generation) +
                    "\r\n";
        for (int child = 0; child < 3 && all.size() - 1 < persons; ++child) {
            all.push_back({all[id].generation + 1, family, 0});
            families += "1 CHIL @I" + std::to_string(all.size() - 1) + "@\r\n";
            queue.push_back(all.size() - 1);
        }
    }
    std::string file = "0 HEAD\r\n1 SOUR Bench\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR ASCII\r\n";
    for (size_t id = 1; id < all.size(); ++id) {
        const Person& person = all[id];
        file += "0 @I" + std::to_string(id) + "@ INDI\r\n1 NAME " + given[id % 8] + " " + given[(id / 8) % 8] + " /" +
                surnames[(id / 64) % 7] + "/\r\n1 SEX " + (id % 2 == 1 ? "M" : "F") + "\r\n1 BIRT\r\n2 DATE " +
                std::to_string(1 + id % 28) + " MAR " + std::to_string(1500 + 25 * person.generation) + "\r\n";
        if (person.family != 0)
            file += "1 FAMS @F" + std::to_string(person.family) + "@\r\n";
        if (person.parents != 0)
            file += "1 FAMC @F" + std::to_string(person.parents) + "@\r\n";
    }
    return file + families + "0 TRLR\r\n";
}

} // namespace bench
