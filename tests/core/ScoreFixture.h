// A logger with the shipped state table, a small log and fresh dupe, link, score and rate
// state, on the fake platform in a temporary directory.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/Dupe.h"
#include "core/Rates.h"
#include "core/Score.h"
#include "core/station/LinkMessages.h"
#include "geo/StateTable.h"
#include "packet/PacketLink.h"
#include "platform/Devices.h"
#include "platform/Services.h"
#include "platform/fake/FakeSerialPort.h"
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
    FakeSerialPort* Tnc = nullptr;

    // The replies sent to the TNC so far: each starts with "$$$" and ends with CR LF, which
    // is left off here.
    std::vector<std::string> Replies() const {
        std::vector<std::string> replies;
        const std::string& sent = Tnc->Sent;
        for (size_t at = sent.find("$$$"); at != std::string::npos;) {
            size_t next = sent.find("$$$", at + 3);
            std::string reply = sent.substr(at, next == std::string::npos ? next : next - at);
            if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0)
                reply.resize(reply.size() - 2);
            replies.push_back(reply);
            at = next;
        }
        return replies;
    }

    ScoreTest() {
        ParseStateTable(ShippedStateLines());
        ResetScore();
        ResetRates();
        ResetDupes();
        ResetLinkMessages();
        // Replies go out on a fake TNC line; Replies() reads them back line by line.
        UseFakeSerial(&Tnc);
        ResetPacketLink();
        PacketInit({});
        Screen().EditMode = false;
        dak::Run().ContestMode = 1;  // the records MakeQso gives are CW QSOs
    }
    ~ScoreTest() override {
        ResetPacketLink();
        ForgetFakeSerial();
        ResetStateTable();
        ResetScore();
        ResetDupes();
        Screen().EditMode = false;
    }

    std::vector<QsoRecord> Logged() const {
        std::vector<QsoRecord> out;
        for (const QsoNode& n : LogFiles().Qsos) out.push_back(n.Record);
        return out;
    }
};

}  // namespace dak::test
