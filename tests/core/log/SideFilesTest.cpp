// The side files beside the log (NAME.frq), kept by the log's own steps: a failure at every
// step of a rewrite and of an append, the start's checks, the backup copies, an old backup
// of a side file never left beside a new backup of the log, and the syncs that put each
// entry on the disk with its record.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "core/log/LogCommit.h"
#include "core/log/LogFrequencies.h"
#include "core/log/LogSafetyFixture.h"
#include "formats/FrequencyFile.h"
#include "formats/SystemTexts.h"
#include "platform/KeyTranslator.h"
#include "screen/Popups.h"

namespace dak {
namespace {

using test::LogSafetyTest;
using test::MakeQso;
using test::ReadFile;
using test::Rewrite;
using test::Rewrites;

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
    const Rewrite middleDelete = {"delete in the middle", [] { CommitDelete(1); }, -1, false};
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
                    EXPECT_EQ(message, "dak: " + SideFiles().Notice);
                }
                EXPECT_NE(SideFiles().Notice.find(failed.substr(0, failed.find(' '))),
                          std::string::npos)
                    << SideFiles().Notice;
                // QsoList still has every frequency, for the next rewrite to write.
                for (const QsoNode& n : LogFiles().Qsos)
                    EXPECT_EQ(n.FrequencyHz, Truth[TrimmedCall(n.Record)]);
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
        EXPECT_NE(SideFiles().Notice.find("LOG.frq"), std::string::npos);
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
        for (const QsoNode& n : LogFiles().Qsos) loaded.push_back(n.FrequencyHz);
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

// An older generation of the log and its side file, as an earlier rewrite left them: W1AA
// then had another frequency, which a new backup of the log must never be read with.
class OldBackups : public SideFileSafety {
  protected:
    static constexpr uint32_t OldHz = 3509999;
    std::string OldLog, OldSide;

    void PlantOldBackups(bool sideBackup) {
        QsoRecord w1aa = MakeQso(Calls[0], "CT");
        auto b = w1aa.Encode();
        auto e = EncodeFrequency(w1aa, OldHz);
        OldLog = std::string(b.begin(), b.end());
        OldSide = sideBackup ? std::string(e.begin(), e.end()) : "";
        test::WriteFile("LOG.bak", OldLog);
        if (sideBackup) test::WriteFile("LOG.frq.bak", OldSide);
    }
    // The log of four, with its side file or (as after the operator removed it) without.
    void OpenLogOfFourWith(bool sideFile) {
        if (sideFile) {
            OpenLogOfFourWithFrequencies();
            return;
        }
        OpenWith({MakeQso(Calls[0], "CT"), MakeQso(Calls[1], "NY"), MakeQso(Calls[2], "PA")});
        CommitAppend(MakeQso(Calls[3], "FL"), 0, ChangeSource::EntryLine);
        ASSERT_FALSE(FileExists("LOG.frq"));
    }
    static std::string Read(const char* name) { return FileExists(name) ? ReadFile(name) : "-"; }
};

TEST_F(OldBackups, AnOldBackupOfASideFileNeverStandsBesideANewBackupOfTheLog) {
    struct Change {
        const char* Name;
        std::function<void()> Run;
        bool KeepsBackup;  // the log as it was becomes LOG.bak
    } changes[] = {
        {"save", [] { SaveLog(LogFiles().LastQso); }, true},
        {"exit", [] { ExitProgram(); }, true},
        {"memo reset", [] { ResetMemos(); }, true},
        {"insert", [] { CommitInsert(1, MakeQso("W9NEW", "IL")); }, true},
        {"band move", [] { CommitBandMove(2, 3); }, true},
        {"delete first", [] { CommitDelete(0); }, false},
        {"delete in the middle", [] { CommitDelete(1); }, false},
        {"delete last", [] { CommitDelete(3); }, false},
    };
    struct Case {
        const char* What;
        bool SideFile, SideBackup;
    } cases[] = {
        {"a side file and an old backup of it", true, true},
        {"a side file and no backup of it yet", true, false},
        {"the side file gone, an old backup of it left", false, true},
    };
    for (const auto& c : cases) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(c.What) + ", " + change.Name);
            PlantOldBackups(c.SideBackup);
            OpenLogOfFourWith(c.SideFile);
            const std::string logBefore = ReadFile("LOG.bin"), sideBefore = Read("LOG.frq");
            Platform.Keys.Push(Key::Space);  // the exit's question
            std::vector<std::string> trace;
            TraceFileOps(&trace);
            try {
                change.Run();
            } catch (const ProgramExit& e) {
                EXPECT_EQ(e.Status, ExitConfirmed) << e.Message;
            }
            TraceFileOps(nullptr);
            Platform.Keys.Clear();
            while (PopupDepth() > 0) ClosePopup();
            if (change.KeepsBackup) {
                EXPECT_EQ(ReadFile("LOG.bak"), logBefore);
                EXPECT_EQ(Read("LOG.frq.bak"), sideBefore);
                // The old one went before the log's backup was made: a crash between the
                // two steps leaves no side backup, never the old one beside the new log's.
                auto at = [&](const std::string& op) {
                    return std::find(trace.begin(), trace.end(), op) - trace.begin();
                };
                if (c.SideBackup) {
                    EXPECT_LT(at("delete LOG.frq.bak"), at("link LOG.bin"));
                }
            } else {
                EXPECT_EQ(ReadFile("LOG.bak"), OldLog);
                EXPECT_EQ(Read("LOG.frq.bak"), c.SideBackup ? OldSide : "-");
            }
            if (FileExists("LOG.frq.bak")) {
                for (const auto& [call, hz] : Matched("LOG.bak", "LOG.frq.bak"))
                    if (hz != 0) {
                        EXPECT_EQ(hz, change.KeepsBackup ? Truth[call] : OldHz) << call;
                    }
            }
            ResetLogFiles();
            for (const char* f : {"LOG.bin", "LOG.bak", "LOG.frq", "LOG.frq.bak", "LOG.mem"})
                ::unlink(f);
        }
    }
}

// A failure at every step of a save with an older generation beside the log: at the moment
// of the failure the backups are one generation, the old one or the new one (the log's
// alone when a side step failed), or none. A side step that fails is told and the save goes
// on: the backup step removes an old side backup that the first removal left.
TEST_F(OldBackups, AFailureAtEveryStepLeavesTheBackupsOneGeneration) {
    std::set<std::string> failedSide;
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        PlantOldBackups(true);
        OpenLogOfFourWith(true);
        const std::string logBefore = ReadFile("LOG.bin"), sideBefore = ReadFile("LOG.frq");
        std::vector<std::string> trace;
        TraceFileOps(&trace);
        InjectFileFault(nth, ENOSPC);
        int status = -1;
        try {
            SaveLog(LogFiles().LastQso);
        } catch (const ProgramExit& e) {
            status = e.Status;
        }
        TraceFileOps(nullptr);
        InjectFileFault(0, 0);
        while (PopupDepth() > 0) ClosePopup();
        const bool done = trace.size() < static_cast<size_t>(nth);
        const std::string failed = done ? "" : trace[static_cast<size_t>(nth - 1)];
        if (status == -1 && !done) failedSide.insert(failed);
        const std::string log = Read("LOG.bak"), side = Read("LOG.frq.bak");
        bool oldGeneration = log == OldLog && (side == OldSide || side == "-");
        bool newGeneration = log == logBefore && (side == sideBefore || side == "-");
        EXPECT_TRUE(oldGeneration || newGeneration || (log == "-" && side == "-"))
            << "after a failed " << failed << ": LOG.bak " << log.size() << " bytes, "
            << "LOG.frq.bak " << side.size() << " bytes";
        ResetLogFiles();
        for (const char* f : {"LOG.bin", "LOG.bak", "LOG.frq", "LOG.frq.bak", "LOG.mem"})
            ::unlink(f);
        if (done) {
            EXPECT_TRUE(newGeneration);
            break;
        }
    }
    EXPECT_TRUE(failedSide.count("delete LOG.frq.bak"));
    EXPECT_TRUE(failedSide.count("link LOG.frq"));
}

// Every entry written to a side file is synced at the moment its record is: with every
// flush of the log, with an edit, a cut and a start's repair; a rewrite's new side file is
// synced before it is renamed into place, and the folder after.
TEST_F(SideFileSafety, EverySideFileWriteIsSyncedWithItsRecord) {
    // Whether every write or cut of name is followed by its sync before the file is closed.
    auto synced = [](const std::vector<std::string>& trace, const std::string& name) {
        bool pending = false, wrote = false;
        for (const std::string& op : trace) {
            if (op == "write " + name || op == "truncate " + name) pending = wrote = true;
            if (op == "sync " + name) pending = false;
            if (op == "close " + name && pending) return false;
        }
        return wrote && !pending;
    };
    auto ordered = [](const std::vector<std::string>& trace, std::vector<std::string> ops) {
        auto at = trace.begin();
        for (const std::string& op : ops) {
            at = std::find(at, trace.end(), op);
            if (at == trace.end()) return false;
        }
        return true;
    };
    const QsoRecord w5ee = MakeQso("W5EE", "TX");
    struct Case {
        const char* What;
        std::function<void()> Run;
        std::function<void(const std::vector<std::string>&)> Expect;
    } cases[] = {
        {"an append, flushed", [&] { CommitAppend(w5ee, 3505000, ChangeSource::EntryLine); },
         [&](const auto& trace) { EXPECT_TRUE(synced(trace, "LOG.frq")); }},
        {"a callsign corrected",
         [&] {
             QsoRecord r = LogFiles().Qsos[1].Record;
             r.SetCall("W2BX");
             CommitCorrection(1, r);
         },
         [&](const auto& trace) { EXPECT_TRUE(synced(trace, "LOG.frq")); }},
        {"the last QSO deleted", [&] { CommitDelete(3); },
         [&](const auto& trace) { EXPECT_TRUE(synced(trace, "LOG.frq")); }},
        {"a save", [&] { SaveLog(LogFiles().LastQso); },
         [&](const auto& trace) {
             EXPECT_TRUE(ordered(trace, {"write LOG.frq.tmp", "sync LOG.frq.tmp",
                                         "close LOG.frq.tmp", "rename LOG.frq.tmp", "sync ."}));
         }},
        {"a start that cuts entries past the log's end",
         [&] {
             ResetLogFiles();
             test::WriteFile("LOG.frq", ReadFile("LOG.frq") + std::string(16, '\x5A'));
             OpenWith({});
         },
         [&](const auto& trace) { EXPECT_TRUE(synced(trace, "LOG.frq")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        OpenLogOfFourWithFrequencies();
        std::vector<std::string> trace;
        TraceFileOps(&trace);
        c.Run();
        TraceFileOps(nullptr);
        c.Expect(trace);
        ResetLogFiles();
        for (const char* f : {"LOG.bin", "LOG.bak", "LOG.frq", "LOG.frq.bak", "LOG.mem"})
            ::unlink(f);
    }
    // With /S5 the side file is synced when the log is, on every fifth QSO.
    OpenLogOfFourWithFrequencies();
    LogFiles().FlushEvery = 5;
    LogFiles().FlushCounter = 0;
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> trace;
        TraceFileOps(&trace);
        CommitAppend(MakeQso("K" + std::to_string(i) + "AA", "MA"), 3500000u + i,
                     ChangeSource::EntryLine);
        TraceFileOps(nullptr);
        bool logSynced = std::count(trace.begin(), trace.end(), "sync LOG.bin") > 0;
        EXPECT_EQ(logSynced, i == 5);
        EXPECT_EQ(synced(trace, "LOG.frq"), logSynced);
    }
}

}  // namespace
}  // namespace dak
