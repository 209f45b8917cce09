// LINK's value: the places a position listens on and the positions it connects to, as the
// operator writes them, and everything that is neither.
#include <gtest/gtest.h>

#include "platform/StationLine.h"

namespace dak {
namespace {

TEST(StationLine, LinkNamesItsPlacesAsWrittenAndRefusesAnythingElseWhole) {
    using E = LinkEndpoint;
    struct Case {
        const char* Value;
        std::vector<LinkEndpoint> Places;  // empty: refused
    } cases[] = {
        {":7373", {E{true, "", "7373", ":7373"}}},
        {"pc2:7373", {E{false, "pc2", "7373", "pc2:7373"}}},
        {"192.168.1.10:7373", {E{false, "192.168.1.10", "7373", "192.168.1.10:7373"}}},
        {"listen 192.168.1.10:7373", {E{true, "192.168.1.10", "7373", "192.168.1.10:7373"}}},
        {"LISTEN [::1]:7373", {E{true, "::1", "7373", "[::1]:7373"}}},
        {":7373 pc2:7373  pc3:7373",
         {E{true, "", "7373", ":7373"}, E{false, "pc2", "7373", "pc2:7373"},
          E{false, "pc3", "7373", "pc3:7373"}}},
        {"\tpc2:1\t", {E{false, "pc2", "1", "pc2:1"}}},
        {"", {}},
        {"   ", {}},
        {"7373", {}},
        {":0", {}},
        {":65536", {}},
        {":73x3", {}},
        {"pc2:", {}},
        {"listen", {}},
        {"listen :7373", {}},     // the form with the word names its address
        {"listen pc2:7373", {}},  // a name is never looked up to listen on
        {"listen 192.168.1:7373", {}},
        {"listen 1.2.3.4567:7373", {}},
        {":7373 nothing", {}},  // one part that is no place refuses the line
        {"/dev/ttyS0", {}},
        {"a:b:7373", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.Value + "\"");
        std::vector<LinkEndpoint> places{E{true, "junk", "1", "junk"}};
        EXPECT_EQ(ParseLinkLine(c.Value, places), !c.Places.empty());
        EXPECT_EQ(places, c.Places);
    }
}

}  // namespace
}  // namespace dak
