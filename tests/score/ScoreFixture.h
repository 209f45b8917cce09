// A logger with the shipped state table, a small log and fresh dupe, link, score and rate
// state, on the fake platform in a temporary directory.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/Dupe.h"
#include "core/LinkMessages.h"
#include "core/Rates.h"
#include "core/Score.h"
#include "geo/StateTable.h"
#include "packet/PacketLink.h"
#include "platform/Services.h"
#include "screen/Popups.h"
#include "screen/Screen.h"

namespace dak::test {

inline std::vector<std::string> ShippedStateLines() {
    std::istringstream in(ReadFile(std::string(DAK_SHIPPED_DATA) + "/tamr.dat"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ScoreTest : public CoreTest {
  protected:
    std::vector<std::string> Replies;

    ScoreTest() {
        ParseStateTable(ShippedStateLines());
        ResetScore();
        ResetRates();
        ResetDupes();
        ResetLinkMessages();
        PacketLink().SentLineHook = [this](const std::string& line) { Replies.push_back(line); };
        Screen().EditMode = false;
    }
    ~ScoreTest() override {
        PacketLink().SentLineHook = nullptr;
        ResetStateTable();
        ResetScore();
        ResetDupes();
        Screen().EditMode = false;
    }

    std::vector<QsoRecord> Logged() const {
        std::vector<QsoRecord> out;
        for (const QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next) out.push_back(n->Record);
        return out;
    }
};

}  // namespace dak::test
