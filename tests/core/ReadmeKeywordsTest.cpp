// The README's table of dak.cfg keywords against the keywords the two readers take: a
// keyword added to a reader and left out of the table, or one documented that nothing reads,
// fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cw/Config.h"
#include "formats/StationConfig.h"

namespace dak {
namespace {

// The names in the first column of the README's keyword table, `F1_A` .. `F9_B` ranges
// included as written.
std::set<std::string> DocumentedKeywords() {
    std::ifstream in(DAK_README);
    std::string line;
    bool inTable = false;
    std::set<std::string> names;
    const std::regex name("`([A-Z0-9_-]+)`");
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inTable = line == "## Every dak.cfg keyword";
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        std::string first = line.substr(2, line.find(" | ", 2) - 2);
        for (std::sregex_iterator m(first.begin(), first.end(), name), end; m != end; ++m)
            names.insert((*m)[1]);
    }
    return names;
}

bool MessageLine(const std::string& key) {
    return std::regex_match(key, std::regex("V?F[1-9]_[AB]"));
}

TEST(ReadmeKeywords, TheTableHoldsEveryKeywordTheReadersTakeAndNoOther) {
    auto documented = DocumentedKeywords();
    ASSERT_FALSE(documented.empty()) << "no keyword table under '## Every dak.cfg keyword'";
    std::set<std::string> read;
    for (auto k : ConfigKeywordNames()) read.emplace(k);
    for (auto k : StationConfigKeywordNames()) read.emplace(k);
    for (const auto& k : read)
        EXPECT_TRUE(documented.count(k))
            << k << " is read from dak.cfg but missing from the README's table";
    for (const auto& k : documented) {
        bool known =
            read.count(k) || MessageLine(k) || (k.rfind("CATEGORY-", 0) == 0 && k.size() > 9);
        EXPECT_TRUE(known) << k << " is in the README's table but no reader takes it";
    }
    for (const char* k : {"F1_A", "F9_B", "VF1_A", "VF9_B"})
        EXPECT_TRUE(documented.count(k)) << "the message lines " << k << " are not documented";
}

}  // namespace
}  // namespace dak
