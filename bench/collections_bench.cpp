// The trees of report scripts against std::multimap doing the same work: a SORTLIST (texts in the user's
// locale order, through the program's own comparison, which both sides use) and a MAP (32-bit number keys)
// filled with 100,000 keys in four orders (ascending, descending, closing in from both ends as a merge of two
// sorted lists hands them over, random), then read: every key looked up and the whole tree walked in order.
// Each figure is the best of a few runs; the ratio is the tree's time over the multimap's. Every answer is
// checked: a failure ends the run with a message instead of printing a figure for work not done.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "report/language/collections.h"
#include "report/language/system_host.h"
#include "bench/bench_support.h"

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "collections_bench: %s\n", what.c_str());
    std::exit(1);
}

using bench::Best;

enum class Order { Ascending, Descending, ClosingIn, Random };
const char* const OrderNames[] = {"ascending", "descending", "closing in", "random"};

// The numbers 0..n-1 in the order.
std::vector<std::int32_t> Sequence(Order order, std::int32_t n)
{
    std::vector<std::int32_t> keys;
    keys.reserve(static_cast<std::size_t>(n));
    switch (order) {
    case Order::Ascending:
        for (std::int32_t i = 0; i < n; ++i)
            keys.push_back(i);
        break;
    case Order::Descending:
        for (std::int32_t i = n - 1; i >= 0; --i)
            keys.push_back(i);
        break;
    case Order::ClosingIn: // 0, n-1, 1, n-2, ...
        for (std::int32_t low = 0, high = n - 1; low <= high; ++low, --high) {
            keys.push_back(low);
            if (high != low)
                keys.push_back(high);
        }
        break;
    case Order::Random: {
        for (std::int32_t i = 0; i < n; ++i)
            keys.push_back(i);
        std::mt19937 random(20261212);
        std::shuffle(keys.begin(), keys.end(), random);
        break;
    }
    }
    return keys;
}

const char* const Surnames[] = {"Andersson", "Bauer",  "Castillo", "Dubois", "Eriksen", "Fischer", "Hansen",
                                "Ivanova",   "Jensen", "Kowalski", "Larsen", "Nielsen", "O'Brien", "Petersen",
                                "Quist",     "Rossi",  "Schmidt",  "Ulrich", "Weber",   "Young",   "Zimmermann"};

// Texts that sort in the order of their numbers, as a report keys its persons: a surname and a number.
std::vector<std::string> Texts(const std::vector<std::int32_t>& numbers, std::int32_t n)
{
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    const std::int32_t perName =
        (n + static_cast<std::int32_t>(std::size(Surnames)) - 1) / static_cast<std::int32_t>(std::size(Surnames));
    char text[64];
    for (std::int32_t number : numbers) {
        std::snprintf(text, sizeof text, "%s %06d", Surnames[number / perName], static_cast<int>(number));
        texts.push_back(text);
    }
    return texts;
}

struct Figures {
    double tree = 0;
    double multimap = 0;
};

// Fills a SORTLIST and a multimap of the host's order with the texts, then finds each and walks each.
Figures SortLists(const SystemReportHost& host, const std::vector<std::string>& texts, int runs)
{
    const std::size_t n = texts.size();
    Figures figures;
    figures.tree = Best(runs, [&] {
        ReportSortList list(host);
        for (std::size_t i = 0; i < n; ++i)
            if (!list.Insert(texts[i].c_str(), static_cast<std::uint32_t>(i)))
                Fail("SORTLIST refused an insert");
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t handle = list.Find(texts[i].c_str());
            if (handle == 0 || list.Data(handle) != i)
                Fail("SORTLIST lost " + texts[i]);
            sum += list.Data(handle);
        }
        std::size_t walked = 0;
        for (std::int32_t h = list.First(); h != 0; h = list.Next(h))
            sum += list.Data(h), ++walked;
        if (walked != n || sum != static_cast<std::uint64_t>(n) * (n - 1))
            Fail("SORTLIST walk");
    });
    struct HostOrder {
        const SystemReportHost* host;
        bool operator()(const std::string& a, const std::string& b) const { return host->CompareText(a, b) < 0; }
    };
    figures.multimap = Best(runs, [&] {
        std::multimap<std::string, std::uint32_t, HostOrder> map(HostOrder{&host});
        for (std::size_t i = 0; i < n; ++i)
            map.emplace(texts[i], static_cast<std::uint32_t>(i));
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            auto it = map.find(texts[i]);
            if (it == map.end() || it->second != i)
                Fail("multimap lost " + texts[i]);
            sum += it->second;
        }
        std::size_t walked = 0;
        for (const auto& entry : map)
            sum += entry.second, ++walked;
        if (walked != n || sum != static_cast<std::uint64_t>(n) * (n - 1))
            Fail("multimap walk");
    });
    return figures;
}

// Fills a MAP and a multimap with the numbers as keys, then gets each and walks each.
Figures Maps(const std::vector<std::int32_t>& keys, int runs)
{
    const std::size_t n = keys.size();
    Figures figures;
    figures.tree = Best(runs, [&] {
        ReportMap map;
        for (std::int32_t key : keys)
            if (!map.Insert(key, static_cast<std::uint32_t>(key) + 1))
                Fail("MAP refused an insert");
        std::uint64_t sum = 0;
        for (std::int32_t key : keys) {
            const std::uint32_t datum = map.Get(key);
            if (datum != static_cast<std::uint32_t>(key) + 1)
                Fail("MAP lost " + std::to_string(key));
            sum += datum;
        }
        std::size_t walked = 0;
        for (std::int32_t h = map.First(); h != 0; h = map.Next(h))
            sum += static_cast<std::uint32_t>(map.Key(h)) + 1, ++walked;
        if (walked != n || sum != static_cast<std::uint64_t>(n) * (n + 1))
            Fail("MAP walk");
    });
    figures.multimap = Best(runs, [&] {
        std::multimap<std::int32_t, std::uint32_t> map;
        for (std::int32_t key : keys)
            map.emplace(key, static_cast<std::uint32_t>(key) + 1);
        std::uint64_t sum = 0;
        for (std::int32_t key : keys) {
            auto it = map.find(key);
            if (it == map.end() || it->second != static_cast<std::uint32_t>(key) + 1)
                Fail("multimap lost " + std::to_string(key));
            sum += it->second;
        }
        std::size_t walked = 0;
        for (const auto& entry : map)
            sum += entry.second, ++walked;
        if (walked != n || sum != static_cast<std::uint64_t>(n) * (n + 1))
            Fail("multimap walk");
    });
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    std::int32_t n = 100000;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0)
            runs = std::max(1, std::atoi(argument.c_str() + 7));
        else if (std::atoi(argument.c_str()) > 0)
            n = std::atoi(argument.c_str());
        else
            Fail("usage: collections_bench [keys] [--runs=N]");
    }
    SystemReportHost host;
    std::printf("%d keys filled, each found, then all walked in order; seconds, best of %d\n", static_cast<int>(n),
                runs);
    std::printf("%-10s %-11s %10s %10s %7s\n", "tree", "order", "tree", "multimap", "ratio");
    bool withinThree = true;
    auto row = [&](const char* tree, Order order, const Figures& figures) {
        const double ratio = figures.tree / figures.multimap;
        withinThree = withinThree && ratio <= 3.0;
        std::printf("%-10s %-11s %10.4f %10.4f %7.2f%s\n", tree, OrderNames[static_cast<int>(order)], figures.tree,
                    figures.multimap, ratio, ratio <= 3.0 ? "" : "  more than 3 times the multimap's");
        std::fflush(stdout);
    };
    for (Order order : {Order::Ascending, Order::Descending, Order::ClosingIn, Order::Random}) {
        const std::vector<std::int32_t> numbers = Sequence(order, n);
        row("SORTLIST", order, SortLists(host, Texts(numbers, n), runs));
        row("MAP", order, Maps(numbers, runs));
    }
    return withinThree ? 0 : 2;
}
