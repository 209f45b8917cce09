// What keeps the log whole: a failure at any step of a rewrite, a leftover from an
// interrupted one, torn tails, a full memo file, failing backup copies, a second program.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "core/CoreFixture.h"
#include "core/ExitProgram.h"
#include "core/LogFrequencies.h"
#include "formats/FrequencyFile.h"
#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "screen/Notes.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::CoreTest;
using test::MakeQso;
using test::ReadFile;
using test::WriteFile;

std::vector<std::string> CallsIn(const std::string& bytes) {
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
        for (QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next) calls.push_back(n->TrimmedCall);
        return calls;
    }
};

struct Rewrite {
    const char* Name;
    std::function<void()> Run;
    int StatusWhenDone;  // -1: returns normally
    bool DropsFirst;
};

const Rewrite Rewrites[] = {
    {"save", [] { SaveLog(LogFiles().LastQso); }, -1, false},
    {"exit", [] { ExitProgram(); }, ExitConfirmed, false},  // a pushed Space confirms
    {"memo reset", [] { ResetMemos(); }, -1, false},
    {"delete first", [] { DeleteFirstQso(); }, -1, true},
};

TEST_F(LogSafetyTest, AFailureAtEveryStepOfARewriteLeavesACompleteLog) {
    const std::set<std::string> rewriteSteps = {"create LOG.bin.tmp", "write LOG.bin.tmp",
                                                "sync LOG.bin.tmp",   "close LOG.bin.tmp",
                                                "rename LOG.bin.tmp", "sync ."};
    for (const Rewrite& rewrite : Rewrites) {
        SCOPED_TRACE(rewrite.Name);
        std::set<std::string> failed;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(nth);
            OpenLogOfFour();
            Platform.Keys.Push(Key::Space);
            bool bakBefore = FileExists("LOG.bak");
            std::vector<std::string> trace;
            TraceFileOps(&trace);
            InjectFileFault(nth, ENOSPC);
            int status = -1;
            std::string message;
            try {
                rewrite.Run();
            } catch (const ProgramExit& e) {
                status = e.Status;
                message = e.Message;
            }
            TraceFileOps(nullptr);
            InjectFileFault(0, 0);
            Platform.Keys.Clear();
            while (PopupDepth() > 0) ClosePopup();
            if (status == rewrite.StatusWhenDone) {  // no step left to fail
                ResetLogFiles();
                break;
            }
            ASSERT_EQ(status, ExitIoError) << message;
            ASSERT_FALSE(trace.empty());
            failed.insert(trace.back());
            // The report names the failed step and says where the QSOs are.
            EXPECT_NE(message.find("I/O error: " + trace.back().substr(0, trace.back().find(' '))),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("LOG.bin"), std::string::npos) << message;
            const std::string& step = trace.back();
            bool renamed =
                std::find(trace.begin(), trace.end() - 1, "rename LOG.bin.tmp") != trace.end() - 1;
            bool hasNote = message.find("; ") != std::string::npos;
            if (rewriteSteps.count(step) || step == "link LOG.bin" || step == "delete LOG.bak") {
                EXPECT_TRUE(hasNote);
            }
            if (hasNote && message.find("LOG.mem is") == std::string::npos) {
                EXPECT_NE(message.find(renamed ? "holds the rewritten log"
                                               : "as it was before this rewrite"),
                          std::string::npos)
                    << message;
            }
            // At the moment of the failure, before any start could tidy up: the log whole,
            // the files of the log and nothing else (no temporary file left behind).
            std::vector<std::string> inLog = CallsIn(ReadFile("LOG.bin"));
            EXPECT_TRUE(inLog == Calls ||
                        (renamed && rewrite.DropsFirst &&
                         inLog == std::vector<std::string>(Calls.begin() + 1, Calls.end())))
                << inLog.size();
            auto passed = [&](const char* op) {
                return std::find(trace.begin(), trace.end() - 1, op) != trace.end() - 1;
            };
            std::set<std::string> expected = {"LOG.bin", "LOG.lock", "LOG.mem"};
            if (passed("link LOG.bin") || (bakBefore && !passed("delete LOG.bak")))
                expected.insert("LOG.bak");
            EXPECT_EQ(test::FilesHere(), expected) << step;
            std::vector<std::string> found = CallsAtNextStart();
            bool dropped = found.size() == 3;
            EXPECT_EQ(found, dropped && rewrite.DropsFirst
                                 ? std::vector<std::string>(Calls.begin() + 1, Calls.end())
                                 : Calls);
            EXPECT_FALSE(FileExists("LOG.bin.tmp"));
            ResetLogFiles();
            ::unlink("LOG.bin");
            ::unlink("LOG.bak");
            ::unlink("LOG.mem");
        }
        for (const std::string& step : rewriteSteps) EXPECT_TRUE(failed.count(step)) << step;
        if (!rewrite.DropsFirst) {
            EXPECT_TRUE(failed.count("delete LOG.bak"));
            EXPECT_TRUE(failed.count("link LOG.bin"));
        }
    }
}

// The same with a side file: three QSOs with their frequencies from an earlier run, one
// logged now with its own, and a failure at every step, the side file's steps among them.
// At the moment of the failure the directory holds the log's files and nothing else, and
// no entry gives a QSO another's frequency; a failure on the log's own steps leaves the
// side file in step with whichever log stands, a failure on the side file's is told and
// the rewrite goes on.
class SideFileSafety : public LogSafetyTest {
  protected:
    std::map<std::string, uint32_t> Truth{
        {"W1AA", 3501000}, {"W2BB", 3502500}, {"W3CC", 3503250}, {"W4DD", 3504125}};

    void OpenLogOfFourWithFrequencies() {
        std::vector<QsoRecord> earlier = {MakeQso(Calls[0], "CT"), MakeQso(Calls[1], "NY"),
                                          MakeQso(Calls[2], "PA")};
        std::string side;
        for (const auto& r : earlier) {
            auto e = EncodeFrequency(r, Truth[TrimmedCall(r)]);
            side.append(e.begin(), e.end());
        }
        test::WriteFile("LOG.frq", side);
        OpenWith(earlier);
        AppendQso(MakeQso(Calls[3], "FL"), Truth[Calls[3]]);
        AddToQsoList(MakeQso(Calls[3], "FL"), Truth[Calls[3]]);
    }

    // The frequency every record of log gets from side, by the converter's own reading.
    std::vector<std::pair<std::string, uint32_t>> Matched(const std::string& log,
                                                          const std::string& side) {
        std::vector<QsoRecord> records;
        std::string bytes = ReadFile(log);
        for (size_t at = 0; at + QsoRecord::Size <= bytes.size(); at += QsoRecord::Size)
            records.push_back(
                QsoRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
        std::vector<uint32_t> hz = MatchFrequencies(records, ReadFile(side));
        std::vector<std::pair<std::string, uint32_t>> out;
        for (size_t i = 0; i < records.size(); ++i)
            out.emplace_back(TrimmedCall(records[i]), hz[i]);
        return out;
    }
};

TEST_F(SideFileSafety, AFailureAtEveryStepOfARewriteLeavesLogAndSideFileConsistent) {
    const Rewrite middleDelete = {"delete in the middle",
                                  [] {
                                      auto& list = LogFiles().Qsos;
                                      QsoNode* gone = list.First()->Next;
                                      list.First()->Next = gone->Next;
                                      delete gone;
                                      --list.Count;
                                      ReplaceLog(false);
                                  },
                                  -1, false};
    std::vector<Rewrite> rewrites(std::begin(Rewrites), std::end(Rewrites));
    rewrites.push_back(middleDelete);
    const std::set<std::string> sideSteps = {
        "create LOG.frq.tmp", "write LOG.frq.tmp", "sync LOG.frq.tmp",  "close LOG.frq.tmp",
        "rename LOG.frq.tmp", "link LOG.frq",      "delete LOG.frq.bak"};
    const std::set<std::string> logFiles = {"LOG.bin", "LOG.frq", "LOG.mem", "LOG.lock"};
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.Name);
        bool keepsBackup = !rewrite.DropsFirst && std::string(rewrite.Name) != middleDelete.Name;
        std::set<std::string> failedSide;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(nth);
            OpenLogOfFourWithFrequencies();
            Platform.Keys.Push(Key::Space);
            std::vector<std::string> trace;
            TraceFileOps(&trace);
            InjectFileFault(nth, ENOSPC);
            int status = -1;
            std::string message;
            try {
                rewrite.Run();
            } catch (const ProgramExit& e) {
                status = e.Status;
                message = e.Message;
            }
            TraceFileOps(nullptr);
            InjectFileFault(0, 0);
            Platform.Keys.Clear();
            while (PopupDepth() > 0) ClosePopup();
            if (trace.size() < static_cast<size_t>(nth)) {  // no step left to fail
                EXPECT_EQ(message, "");
                ASSERT_EQ(status, rewrite.StatusWhenDone);
                ResetLogFiles();
                break;
            }
            const std::string failed = trace[static_cast<size_t>(nth - 1)];
            // A directory sync is the side file's when it follows the side file's rename.
            bool sideStep = sideSteps.count(failed) ||
                            (failed == "sync ." && nth > 1 &&
                             trace[static_cast<size_t>(nth - 2)] == "rename LOG.frq.tmp");

            // The directory at the moment of the failure.
            std::set<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator("."))
                files.insert(entry.path().filename().string());
            for (const std::string& f : logFiles) EXPECT_TRUE(files.count(f)) << f;
            for (const std::string& f : files)
                EXPECT_TRUE(logFiles.count(f) || f == "LOG.bak" || f == "LOG.frq.bak")
                    << f << " after a failed " << failed;
            if (files.count("LOG.frq.bak")) {
                EXPECT_TRUE(files.count("LOG.bak"));
            }

            // No entry gives a QSO a frequency but its own, in the log and in the backup.
            auto now = Matched("LOG.bin", "LOG.frq");
            for (const auto& [call, hz] : now)
                if (hz != 0) {
                    EXPECT_EQ(hz, Truth[call]) << call << " after a failed " << failed;
                }
            if (files.count("LOG.frq.bak")) {
                for (const auto& [call, hz] : Matched("LOG.bak", "LOG.frq.bak"))
                    if (hz != 0) {
                        EXPECT_EQ(hz, Truth[call]) << call << " in the backup";
                    }
            }
            if (sideStep) {
                failedSide.insert(failed);
                EXPECT_EQ(status, rewrite.StatusWhenDone) << "a side file's failure ended it";
                // Leaving dak, the operator reads it once the terminal is back.
                if (status == ExitConfirmed) {
                    EXPECT_EQ(message, "dak: " + LogFrequencies().Notice);
                }
                EXPECT_NE(LogFrequencies().Notice.find(failed.substr(0, failed.find(' '))),
                          std::string::npos)
                    << LogFrequencies().Notice;
                // QsoList still has every frequency, for the next rewrite to write.
                for (QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next)
                    EXPECT_EQ(n->FrequencyHz, Truth[n->TrimmedCall]);
            } else {
                // The side file stands with whichever log stands: every QSO has its frequency.
                EXPECT_EQ(FileSize("LOG.frq"), now.size() * FrequencyEntrySize) << failed;
                for (const auto& [call, hz] : now)
                    EXPECT_EQ(hz, Truth[call]) << call << " after a failed " << failed;
            }
            ResetLogFiles();
            for (const std::string& f : files)
                if (f != "LOG.lock") ::unlink(f.c_str());
        }
        for (const std::string& step : sideSteps) {
            if (!keepsBackup && (step == "link LOG.frq" || step == "delete LOG.frq.bak")) continue;
            EXPECT_TRUE(failedSide.count(step)) << step;
        }
    }
}

// A failure at every step of the side file's part of an append: the QSO is in the log, the
// operator is told, and the next QSO fills in the entry that was missed.
TEST_F(SideFileSafety, AFailedEntryIsFilledInWithTheNextQso) {
    const QsoRecord w5ee = MakeQso("W5EE", "TX"), w6ff = MakeQso("W6FF", "CA");
    Truth["W5EE"] = 3505000;
    Truth["W6FF"] = 3506000;
    auto cleanUp = [] {
        ResetLogFiles();
        for (const char* f : {"LOG.bin", "LOG.frq", "LOG.mem"}) ::unlink(f);
    };
    // Where the side file's steps start: after the log's write and flush.
    std::vector<std::string> trace;
    OpenLogOfFourWithFrequencies();
    TraceFileOps(&trace);
    AppendQso(w5ee, Truth["W5EE"]);
    TraceFileOps(nullptr);
    cleanUp();
    auto first = std::find_if(trace.begin(), trace.end(), [](const std::string& op) {
        return op.find("LOG.frq") != std::string::npos;
    });
    ASSERT_NE(first, trace.end());
    const int logSteps = static_cast<int>(first - trace.begin());
    const int sideSteps = static_cast<int>(trace.end() - first);
    EXPECT_GE(sideSteps, 4);  // open, write, sync and close at least
    for (int nth = 1; nth <= sideSteps; ++nth) {
        SCOPED_TRACE(trace[static_cast<size_t>(logSteps + nth - 1)]);
        OpenLogOfFourWithFrequencies();
        InjectFileFault(logSteps + nth, ENOSPC);
        AppendQso(w5ee, Truth["W5EE"]);  // returns: a side file's failure ends nothing
        InjectFileFault(0, 0);
        AddToQsoList(w5ee, Truth["W5EE"]);
        EXPECT_EQ(FileSize("LOG.bin"), 5 * QsoRecord::Size);
        EXPECT_NE(LogFrequencies().Notice.find("LOG.frq"), std::string::npos);
        for (const auto& [call, hz] : Matched("LOG.bin", "LOG.frq"))
            if (hz != 0) {
                EXPECT_EQ(hz, Truth[call]) << call;
            }
        AppendQso(w6ff, Truth["W6FF"]);
        AddToQsoList(w6ff, Truth["W6FF"]);
        auto now = Matched("LOG.bin", "LOG.frq");
        ASSERT_EQ(now.size(), 6u);
        for (const auto& [call, hz] : now) EXPECT_EQ(hz, Truth[call]) << call;
        EXPECT_EQ(FileSize("LOG.frq"), 6 * FrequencyEntrySize);
        cleanUp();
    }
}

TEST_F(LogSafetyTest, NewLogIsSyncedBeforeItReplacesTheOldAndTheOldBecomesTheBackup) {
    OpenLogOfFour();
    std::string before = ReadFile("LOG.bin");
    std::vector<std::string> trace;
    TraceFileOps(&trace);
    SaveLog(LogFiles().LastQso);
    TraceFileOps(nullptr);
    auto at = [&](const std::string& op) {
        auto it = std::find(trace.begin(), trace.end(), op);
        EXPECT_NE(it, trace.end()) << op;
        return it - trace.begin();
    };
    EXPECT_LT(at("sync LOG.bin"), at("link LOG.bin"));  // the old log whole before it is the backup
    EXPECT_LT(at("sync LOG.bin.tmp"), at("rename LOG.bin.tmp"));
    EXPECT_LT(at("link LOG.bin"), at("rename LOG.bin.tmp"));
    EXPECT_LT(at("rename LOG.bin.tmp"), at("sync ."));
    EXPECT_EQ(ReadFile("LOG.bak"), before);
    EXPECT_EQ(CallsIn(ReadFile("LOG.bin")), Calls);
    // A delete writes the log again but leaves the backup as it was.
    DeleteFirstQso();
    EXPECT_EQ(ReadFile("LOG.bak"), before);
    EXPECT_EQ(CallsIn(ReadFile("LOG.bin")),
              std::vector<std::string>(Calls.begin() + 1, Calls.end()));
    AppendQso(MakeQso("W5EE", "TX"));  // the replaced log is open at its end
    EXPECT_EQ(CallsIn(ReadFile("LOG.bin")).back(), "W5EE");
}

TEST_F(LogSafetyTest, StartSetsAsideWhatAnInterruptedWriteLeft) {
    Texts().Lang = Language::English;  // the notice is read in English here
    auto a = MakeQso("W1AA", "CT").Encode();
    test::WriteFile("LOG.bin", std::string(a.begin(), a.end()));
    test::WriteFile("LOG.bin.tmp", "half a rewrite");
    test::WriteFile("LOG.mem", std::string(256, 'm') + "torn");
    test::WriteFile("LOG.mem.tmp", "x");
    OpenWith({});
    EXPECT_FALSE(FileExists("LOG.bin.tmp"));
    EXPECT_FALSE(FileExists("LOG.mem.tmp"));
    EXPECT_EQ(LogFiles().Qsos.Count, 1u);
    EXPECT_EQ(FileSize("LOG.mem"), 256u);
    EXPECT_EQ(ReadFile("LOG.mem.partial"), "torn");
    EXPECT_EQ(LogFiles().MemoCount, 1);
    const std::string& notice = LogFiles().StartNotice;
    EXPECT_NE(notice.find("LOG.bin.tmp: removed"), std::string::npos) << notice;
    EXPECT_NE(notice.find("4 bytes of LOG.mem"), std::string::npos) << notice;
    // The next memo goes right after the last whole one.
    QsoRecord r = MakeQso("W1AA", "CT");
    Platform.Keys.Type("NOTE");
    Platform.Keys.Push(Key::Enter);
    EditMemo(r);
    EXPECT_EQ(r.MemoNo, 2);
    EXPECT_EQ(FileSize("LOG.mem"), 512u);
}

// At start the side file gets the log's rules: a leftover of a rewrite goes, a torn tail is
// set aside, entries past the log's end are cut; a short one is read for what it has, and
// the next QSO lands at its own record's place.
TEST_F(SideFileSafety, StartTakesTheSideFileAsTheLogIsTaken) {
    Texts().Lang = Language::English;  // the notice is read in English here
    std::vector<QsoRecord> log = {MakeQso(Calls[0], "CT"), MakeQso(Calls[1], "NY"),
                                  MakeQso(Calls[2], "PA")};
    auto entry = [&](size_t i) {
        auto e = EncodeFrequency(log[i], Truth[TrimmedCall(log[i])]);
        return std::string(e.begin(), e.end());
    };
    struct Case {
        const char* What;
        std::string Side;
        std::vector<uint32_t> Loaded;
        uint64_t SizeAtStart;
        std::string Partial;
    } cases[] = {
        {"in step", entry(0) + entry(1) + entry(2), {3501000, 3502500, 3503250}, 24, ""},
        {"torn", entry(0) + entry(1) + "tor", {3501000, 3502500, 0}, 16, "tor"},
        {"longer", entry(0) + entry(1) + entry(2) + entry(0), {3501000, 3502500, 3503250}, 24, ""},
        {"short", entry(0), {3501000, 0, 0}, 8, ""},
        {"foreign", entry(1) + entry(2) + entry(0), {0, 0, 0}, 24, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        test::WriteFile("LOG.frq", c.Side);
        test::WriteFile("LOG.frq.tmp", "half a rewrite");
        OpenWith(log);
        EXPECT_FALSE(FileExists("LOG.frq.tmp"));
        EXPECT_NE(LogFiles().StartNotice.find("LOG.frq.tmp: removed"), std::string::npos);
        EXPECT_EQ(FileSize("LOG.frq"), c.SizeAtStart);
        EXPECT_EQ(FileExists("LOG.frq.partial") ? ReadFile("LOG.frq.partial") : "", c.Partial);
        std::vector<uint32_t> loaded;
        for (QsoNode* n = LogFiles().Qsos.First(); n; n = n->Next) loaded.push_back(n->FrequencyHz);
        EXPECT_EQ(loaded, c.Loaded);
        // The next QSO: its entry at its own place, the gap filled in from QsoList.
        AppendQso(MakeQso(Calls[3], "FL"), Truth[Calls[3]]);
        AddToQsoList(MakeQso(Calls[3], "FL"), Truth[Calls[3]]);
        auto now = Matched("LOG.bin", "LOG.frq");
        ASSERT_EQ(now.size(), 4u);
        EXPECT_EQ(now[3].second, Truth[Calls[3]]);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(now[i].second, c.Loaded[i]);
        EXPECT_EQ(FileSize("LOG.frq"), 4 * FrequencyEntrySize);
        ResetLogFiles();
        for (const char* f : {"LOG.bin", "LOG.frq", "LOG.frq.partial", "LOG.mem"}) ::unlink(f);
    }
}

TEST_F(SideFileSafety, BackupCopiesAndTheLockTakeTheSideFileToo) {
    ::mkdir("bk", 0755);
    Settings().BackupDir = "bk/";
    OpenLogOfFourWithFrequencies();
    BackupCopy();
    EXPECT_EQ(ReadFile("bk/LOG.frq"), ReadFile("LOG.frq"));
    EXPECT_EQ(Matched("bk/LOG.bin", "bk/LOG.frq").back().second, Truth[Calls[3]]);
    // While this program holds the log, a second one touches neither file.
    std::string side = ReadFile("LOG.frq") + "torn";
    test::WriteFile("LOG.frq", side);
    FileLock second;
    int error = 0;
    EXPECT_FALSE(second.Acquire("LOG.lock", error));
    ResetLogFiles();
    FileLock first;
    ASSERT_TRUE(first.Acquire("LOG.lock", error));
    LogFiles().LogName = "LOG";
    BindLogFile();
    EXPECT_THROW(OpenLog(), ProgramExit);
    EXPECT_EQ(ReadFile("LOG.frq"), side);
    EXPECT_FALSE(FileExists("LOG.frq.partial"));
}

TEST_F(LogSafetyTest, MemoBeyondTheLastMemoNumberIsRefusedWithAMessage) {
    Texts().Lang = Language::English;  // the notice is read in English here
    OpenWith({});
    LogFiles().MemoCount = 32767;
    QsoRecord r = MakeQso("W1AA", "CT");
    Platform.Keys.Type("ONE MORE");
    Platform.Keys.Push(Key::Enter);
    std::string seen;
    Platform.Keys.OnEmpty = [&] {
        seen = test::ScreenText(9, 4, 77);
        Platform.Keys.OnEmpty = nullptr;
        Platform.Keys.Push(Key::Space);
    };
    EditMemo(r);
    EXPECT_NE(seen.find("memo file is full"), std::string::npos) << seen;
    EXPECT_EQ(r.MemoNo, 0);
    EXPECT_EQ(FileSize("LOG.mem"), 0u);
    EXPECT_EQ(PopupDepth(), 0);
}

TEST_F(LogSafetyTest, AFailedBackupCopyLeavesThePreviousCopyAndTheContestGoesOn) {
    ::mkdir("bk", 0755);
    Settings().BackupDir = "bk/";
    OpenWith({MakeQso("W1AA", "CT")});
    BackupCopy();
    std::string firstCopy = ReadFile("bk/LOG.bin");
    AppendQso(MakeQso("W2BB", "NY"));
    AddToQsoList(MakeQso("W2BB", "NY"));
    std::set<std::string> failedInBak;
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        std::vector<std::string> trace;
        uint64_t notesBefore = Notes().Posted;
        TraceFileOps(&trace);
        InjectFileFault(nth, ENOSPC);
        bool ended = false;
        try {
            BackupCopy();
        } catch (const ProgramExit& e) {
            ended = true;  // only the local memo file may end the program
            EXPECT_EQ(e.Message.find("bk/"), std::string::npos) << e.Message;
        }
        TraceFileOps(nullptr);
        InjectFileFault(0, 0);
        bool told = Notes().Posted != notesBefore;
        if (!told && !ended) break;  // no step left to fail
        if (!ended) {
            EXPECT_EQ(PopupDepth(), 0);
            EXPECT_NE(Notes().Recent.back().Text.find("(bk"), std::string::npos);
            failedInBak.insert(trace.back());
            std::string copy = ReadFile("bk/LOG.bin");
            EXPECT_TRUE(copy == firstCopy || CallsIn(copy).size() == 2) << copy.size();
            EXPECT_FALSE(FileExists("bk/LOG.bin.tmp"));
            // At the moment of the failure: the two copies and nothing else in the folder.
            EXPECT_EQ(test::FilesIn("bk"), (std::set<std::string>{"LOG.bin", "LOG.mem"}));
        }
    }
    EXPECT_TRUE(failedInBak.count("write bk/LOG.bin.tmp"));
    EXPECT_TRUE(failedInBak.count("rename bk/LOG.mem.tmp"));
    EXPECT_EQ(CallsIn(ReadFile("bk/LOG.bin")), (std::vector<std::string>{"W1AA", "W2BB"}));
    EXPECT_EQ(FileSize("LOG.bin"), 54u);
}

TEST(FileLock, OneHolderAtATimeEvenWhenTwoStartTogether) {
    test::TempDir dir;
    for (int round = 0; round < 20; ++round) {
        FileLock a, b;
        std::atomic<int> ready{0};
        bool gotA = false, gotB = false;
        int errorA = 0, errorB = 0;
        auto take = [&](FileLock& lock, bool& got, int& error) {
            ++ready;
            while (ready < 2) {
            }
            got = lock.Acquire("LOG.lock", error);
        };
        std::thread ta(take, std::ref(a), std::ref(gotA), std::ref(errorA));
        std::thread tb(take, std::ref(b), std::ref(gotB), std::ref(errorB));
        ta.join();
        tb.join();
        ASSERT_NE(gotA, gotB) << "round " << round;
        EXPECT_EQ(gotA ? errorB : errorA, EWOULDBLOCK);
        FileLock& holder = gotA ? a : b;
        FileLock& loser = gotA ? b : a;
        holder.Release();
        int error = 0;
        EXPECT_TRUE(loser.Acquire("LOG.lock", error));  // released: the other may have it now
    }
}

TEST_F(LogSafetyTest, ASecondProgramOnTheLogIsRefusedBeforeTouchingAnyFile) {
    FileLock first;
    int error = 0;
    ASSERT_TRUE(first.Acquire("LOG.lock", error));
    LogFiles().LogName = "LOG";
    BindLogFile();
    try {
        OpenLog();
        FAIL() << "OpenLog returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, ExitLogNotOpened);
        EXPECT_EQ(e.Message, "dak: the log LOG.bin is in use by another dak (LOG.lock is locked)");
    }
    EXPECT_FALSE(FileExists("LOG.bin"));
    EXPECT_FALSE(FileExists("LOG.mem"));
    first.Release();
    OpenWith({});
    EXPECT_TRUE(FileExists("LOG.bin"));
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A file of someone else's, and the links to it that another user of a shared contest
// folder planted under the names dak makes.
class PlantedLinkTest : public LogSafetyTest {
  protected:
    PlantedLinkTest() {
        ::mkdir("other", 0755);
        WriteFile("other/victim", "not dak's");
    }
    void Plant(const std::string& name, const std::string& to = "other/victim") {
        ::unlink(name.c_str());
        ASSERT_EQ(::symlink((Dir.Path() + "/" + to).c_str(), name.c_str()), 0) << name;
    }
    void ExpectVictimUntouched() {
        EXPECT_EQ(ReadFile("other/victim"), "not dak's");
        EXPECT_EQ(test::FilesIn("other"), std::set<std::string>{"victim"});
    }
};

TEST_F(PlantedLinkTest, ARewriteNeverWritesThroughALinkAtItsTemporaryName) {
    struct Case {
        const char* Link;
        const char* To;
        std::function<void()> Run;
    };
    const Case cases[] = {
        {"LOG.bin.tmp", "other/victim", [] { SaveLog(LogFiles().LastQso); }},
        {"LOG.bin.tmp", "other/new", [] { SaveLog(LogFiles().LastQso); }},  // dangling
        {"LOG.mem.tmp", "other/victim", [] { ResetMemos(); }},
        {"bk/LOG.bin.tmp", "other/victim", [] { BackupCopy(); }},
        {"bk/LOG.mem.tmp", "other/new", [] { BackupCopy(); }},
        {"LOG.bak", "other/victim", [] { SaveLog(LogFiles().LastQso); }},
    };
    ::mkdir("bk", 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Link) + " -> " + c.To);
        Settings().BackupDir = "bk/";
        OpenLogOfFour();
        Plant(c.Link, c.To);  // while dak runs: the start's own cleanup is past
        c.Run();
        while (PopupDepth() > 0) ClosePopup();
        ExpectVictimUntouched();
        EXPECT_FALSE(IsLink("LOG.bin"));
        EXPECT_FALSE(IsLink("LOG.bak"));
        EXPECT_FALSE(IsLink(c.Link));
        EXPECT_EQ(CallsIn(ReadFile("LOG.bin")), Calls);
        if (std::string(c.Link).rfind("bk/", 0) == 0) {
            EXPECT_EQ(CallsIn(ReadFile("bk/LOG.bin")), Calls);
        }
        ResetLogFiles();
        for (const char* f : {"LOG.bin", "LOG.bak", "LOG.mem", "bk/LOG.bin", "bk/LOG.mem"})
            ::unlink(f);
    }
}

TEST_F(PlantedLinkTest, ATornTailIsSetAsideInAFileOfItsOwnAfterAnyEarlierOne) {
    auto a = MakeQso("W1AA", "CT").Encode();
    // One earlier tail of each file already set aside: the new one follows it.
    WriteFile("LOG.bin", std::string(a.begin(), a.end()) + "torn");
    WriteFile("LOG.bin.partial", "earlier|");
    WriteFile("LOG.mem", std::string(256, 'm') + "half");
    Plant("LOG.mem.partial");
    OpenWith({});
    EXPECT_EQ(ReadFile("LOG.bin.partial"), "earlier|torn");
    EXPECT_EQ(ReadFile("LOG.mem.partial"), "half");
    EXPECT_FALSE(IsLink("LOG.mem.partial"));
    ExpectVictimUntouched();
    EXPECT_EQ(FileSize("LOG.bin"), 27u);
    EXPECT_EQ(FileSize("LOG.mem"), 256u);
}

TEST_F(PlantedLinkTest, ALinkAtTheLockStopsTheStartWithAClearLine) {
    for (const char* to : {"other/victim", "other/new"}) {
        SCOPED_TRACE(to);
        Plant("LOG.lock", to);
        LogFiles().LogName = "LOG";
        BindLogFile();
        try {
            OpenLog();
            FAIL() << "OpenLog returned";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.Status, ExitLogNotOpened);
            EXPECT_EQ(e.Message,
                      "dak: cannot open the log file LOG.bin: lock LOG.lock: " + ErrorText(ELOOP));
        }
        ExpectVictimUntouched();
        EXPECT_FALSE(FileExists("LOG.bin"));
        ResetLogFiles();
    }
}

TEST_F(PlantedLinkTest, ALogNameThatIsALinkIsFollowedOnceAndTheTargetRewrittenBesideIt) {
    ::mkdir("logs", 0755);
    auto a = MakeQso("W1AA", "CT").Encode();
    WriteFile("logs/REAL.bin", std::string(a.begin(), a.end()));
    Plant("LOG.bin", "logs/REAL.bin");
    LogFiles().LogName = "LOG";
    BindLogFile();
    OpenLog();
    InitMemoFile();
    LoadQsoList();
    EXPECT_EQ(LogFiles().LogFileName, Dir.Path() + "/logs/REAL.bin");
    AppendQso(MakeQso("W2BB", "NY"));
    AddToQsoList(MakeQso("W2BB", "NY"));
    SaveLog(LogFiles().LastQso);
    EXPECT_TRUE(IsLink("LOG.bin"));  // the operator's link stays a link
    EXPECT_EQ(CallsIn(ReadFile("LOG.bin")), (std::vector<std::string>{"W1AA", "W2BB"}));
    EXPECT_EQ(test::FilesIn("logs"),
              (std::set<std::string>{"REAL.bak", "REAL.bin", "REAL.lock", "REAL.mem"}));
    EXPECT_EQ(test::FilesHere(), (std::set<std::string>{"LOG.bin", "logs", "other"}));
    ResetLogFiles();
    // A link that leads nowhere is refused before any file is made.
    Plant("GONE.bin", "logs/none.bin");
    LogFiles().LogName = "GONE";
    BindLogFile();
    try {
        OpenLog();
        FAIL() << "OpenLog returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, ExitLogNotOpened);
        EXPECT_NE(e.Message.find("GONE.bin: a symbolic link to a missing file"), std::string::npos)
            << e.Message;
    }
    EXPECT_FALSE(FileExists("logs/none.bin"));
    EXPECT_FALSE(FileExists("GONE.lock"));
}

TEST_F(LogSafetyTest, AFailedAppendLeavesTheLogAtItsLastWholeRecord) {
    // A disk that takes a few bytes of the record and then no more (the file size limit
    // stands in for the full disk: the write is cut short the same way).
    OpenWith({MakeQso(Calls[0], "CT"), MakeQso(Calls[1], "NY"), MakeQso(Calls[2], "PA")});
    struct Case {
        const char* Name;
        std::function<void()> Fault;
    };
    const Case cases[] = {
        {"cut short",
         [] {
             struct rlimit limit {
                 81 + 10, RLIM_INFINITY
             };
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
        {"commit", [] { InjectFileFault(3, ENOSPC); }},  // seek, write, then the sync fails
    };
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> trace;
        TraceFileOps(&trace);
        c.Fault();
        std::string message;
        try {
            AppendQso(MakeQso(Calls[3], "FL"));
            ADD_FAILURE() << "the append went through";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.Status, ExitIoError);
            message = e.Message;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        InjectFileFault(0, 0);
        TraceFileOps(nullptr);
        EXPECT_NE(
            message.find("; every QSO logged before is in LOG.bin, the last one was not logged"),
            std::string::npos)
            << message;
        EXPECT_EQ(FileSize("LOG.bin"), 81u);
        EXPECT_EQ(CallsIn(ReadFile("LOG.bin")),
                  std::vector<std::string>(Calls.begin(), Calls.end() - 1));
        // Cut and synced before the report, which is the last thing the run does.
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace[trace.size() - 2], "truncate LOG.bin");
        EXPECT_EQ(trace.back(), "sync LOG.bin");
        EXPECT_EQ(CallsAtNextStart().size(), 3u);
        EXPECT_FALSE(FileExists("LOG.bin.partial"));
    }
    ::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace
}  // namespace dak
