// What keeps the log whole: a failure at any step of a rewrite, a leftover from an
// interrupted one, torn tails, a full memo file, failing backup copies, a second program.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <set>
#include <thread>

#include "core/log/LogSafetyFixture.h"
#include "formats/SystemTexts.h"
#include "platform/Exit.h"
#include "platform/KeyTranslator.h"
#include "screen/Notes.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::CallsIn;
using test::LogSafetyTest;
using test::MakeQso;
using test::ReadFile;
using test::Rewrite;
using test::Rewrites;
using test::WriteFile;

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
    EXPECT_EQ(LogFiles().Qsos.Count(), 1u);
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
