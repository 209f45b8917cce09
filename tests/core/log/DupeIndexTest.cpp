// The dupe index as a table: every entry found under its hash through puts, takes and moves,
// with hashes chosen to crowd a few slots and run over the table's end; and a key that shares
// its hash with another station's never passes for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/Dupe.h"
#include "core/log/DupeIndex.h"
#include "core/log/LogFiles.h"
#include "screen/Screen.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

// The hash of every position, as a list keeps it; what the index must find for a hash.
std::vector<size_t> PositionsWith(const std::vector<uint32_t>& hashes, uint32_t hash) {
    std::vector<size_t> found;
    for (size_t p = 0; p < hashes.size(); ++p)
        if (hashes[p] == hash) found.push_back(p);
    return found;
}

std::vector<size_t> Found(const DupeIndex& index, uint32_t hash) {
    std::vector<size_t> found;
    index.ForEach(hash, [&](size_t p) { found.push_back(p); });
    std::sort(found.begin(), found.end());
    return found;
}

TEST(DupeIndex, FindsEveryEntryThroughPutsTakesAndMovesInACrowdedTable) {
    // Low bits 0 and the table's last slots: the runs of these hashes meet and wrap round
    // whatever the table's size.
    const uint32_t crowd[] = {0u,          1u,          63u,         64u,         127u,
                              0xFFFFFFFFu, 0xFFFFFFC0u, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu};
    std::mt19937 random(38);
    std::vector<uint32_t> hashes;  // by position
    DupeIndex index;
    size_t largest = 0;
    for (int step = 0; step < 6000; ++step) {
        uint32_t h = crowd[random() % std::size(crowd)];
        int op = static_cast<int>(random() % 10);
        // Growing for the first half, then shrinking and growing again.
        bool grow = step < 3000 ? op < 7 : op < 4 + (step / 500) % 3 * 2;
        if (hashes.empty() || grow) {
            size_t p = random() % (hashes.size() + 1);
            index.Shift(p, +1);
            index.Add(h, p);
            hashes.insert(hashes.begin() + static_cast<std::ptrdiff_t>(p), h);
        } else if (op < 9) {
            size_t p = random() % hashes.size();
            index.Remove(hashes[p], p);
            index.Shift(p + 1, -1);
            hashes.erase(hashes.begin() + static_cast<std::ptrdiff_t>(p));
        } else {  // the same position under another hash
            size_t p = random() % hashes.size();
            index.Remove(hashes[p], p);
            index.Add(h, p);
            hashes[p] = h;
        }
        largest = std::max(largest, hashes.size());
        ASSERT_EQ(index.Count(), hashes.size()) << "step " << step;
        if (step % 7 != 0) continue;
        for (uint32_t c : crowd) ASSERT_EQ(Found(index, c), PositionsWith(hashes, c)) << step;
    }
    EXPECT_GT(largest, 1000u);  // the table grew many times over
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_TRUE(Found(index, 0).empty());
}

// W8BIXY and K0IZNA share their hash on 14 MHz CW.
TEST(DupeIndex, AStationSharingAHashIsNoDupe) {
    test::TestPlatform platform;
    ResetLogFiles();
    ResetDupes();
    Screen().EditMode = false;
    QsoRecord w8 = test::MakeQso("W8BIXY", "OH", 3), k0 = test::MakeQso("K0IZNA", "MN", 3);
    ASSERT_EQ(DupeHash(DupeKey::Of(w8)), DupeHash(DupeKey::Of(k0)));
    AddToQsoList(w8);
    EXPECT_FALSE(DupeCheck(k0));
    EXPECT_FALSE(Dupes().WorkedOtherBand);
    EXPECT_TRUE(DupeCheck(w8));
    // Corrected to the other call: the entry stays where it is, the key is the new one.
    LogFiles().Qsos.Replace(0, k0, 0);
    EXPECT_TRUE(DupeCheck(k0));
    EXPECT_FALSE(DupeCheck(w8));
    QsoRecord elsewhere = w8;
    elsewhere.Band = 4;
    elsewhere.SetExchange("");
    FillExchange(elsewhere);
    EXPECT_EQ(std::string(elsewhere.ExchangeText()), "    ");  // nothing from K0IZNA
    ResetLogFiles();
}

}  // namespace
}  // namespace dak
