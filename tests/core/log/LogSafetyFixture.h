// What the log-safety tests share: a log of four QSOs, three from an earlier run, the next
// start's view of it, and the rewrites of the whole log that a failure may meet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/ExitProgram.h"
#include "platform/Exit.h"

namespace dak::test {

inline std::vector<std::string> CallsIn(const std::string& bytes) {
    std::vector<std::string> calls;
    for (size_t at = 0; at + QsoRecord::Size <= bytes.size(); at += QsoRecord::Size)
        calls.push_back(
            TrimmedCall(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data() + at))));
    return calls;
}

class LogSafetyTest : public CoreTest {
  protected:
    const std::vector<std::string> Calls{"W1AA", "W2BB", "W3CC", "W4DD"};

    // Three QSOs from an earlier run, one logged in this one.
    void OpenLogOfFour() {
        OpenWith({MakeQso(Calls[0], "CT"), MakeQso(Calls[1], "NY"), MakeQso(Calls[2], "PA")});
        AppendQso(MakeQso(Calls[3], "FL"));
        AddToQsoList(MakeQso(Calls[3], "FL"));
    }
    // The next start of the program on the same log: the calls it finds.
    std::vector<std::string> CallsAtNextStart() {
        ResetLogFiles();
        OpenWith({});
        std::vector<std::string> calls;
        for (const QsoNode& n : LogFiles().Qsos) calls.push_back(TrimmedCall(n.Record));
        return calls;
    }
};

struct Rewrite {
    const char* Name;
    std::function<void()> Run;
    int StatusWhenDone;  // -1: returns normally
    bool DropsFirst;
};

inline const Rewrite Rewrites[] = {
    {"save", [] { SaveLog(LogFiles().LastQso); }, -1, false},
    {"exit", [] { ExitProgram(); }, ExitConfirmed, false},  // a pushed Space confirms
    {"memo reset", [] { ResetMemos(); }, -1, false},
    {"delete first", [] { DeleteFirstQso(); }, -1, true},
};

}  // namespace dak::test
