// The file layer against names that are no regular files: FIFOs, devices and links planted
// under the names the programs open, and a name planted in the moment between the removal
// of a leftover and the create that follows.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/Exit.h"
#include "platform/Files.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs an open that must never wait. Should it wait all the same (on a FIFO without a writer
// or a reader), the test opens the FIFO's other end after a generous while, so the open
// comes back and the test fails instead of hanging.
bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& open) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        try {
            open();
        } catch (const ProgramExit&) {
        }
        done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool waited = !done;
    while (!done) {
        int other = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        if (other >= 0) {
            (void)!::write(other, "x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::close(other);
        }
    }
    t.join();
    return !waited;
}

// The message the read open ends the program with, or "" when it went on.
std::string ReadOpenEnds(const std::string& name) {
    try {
        File f;
        f.OpenRead(name);
        TextReader r;
        r.Open(name);
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.Status, ExitIoError);
        return e.Message;
    }
    return {};
}

class FilesTest : public ::testing::Test {
  protected:
    TempDir Dir;
};

TEST_F(FilesTest, AFifoUnderANameIsRefusedByEveryOpenWithoutWaiting) {
    ASSERT_EQ(::mkfifo("F", 0644), 0);
    struct Case {
        const char* Open;
        std::function<void(int& error)> Run;  // error: what the open told
    } cases[] = {
        {"read",
         [](int& error) {
             std::string m = ReadOpenEnds("F");
             error = m.find("open F: a FIFO") != std::string::npos ? ErrorIsFifo : 0;
         }},
        {"read-write",
         [](int& error) {
             File f;
             EXPECT_EQ(f.OpenReadWrite("F"), OpenResult::Failed);
             error = f.LastError();
         }},
        {"append",
         [](int& error) {
             File f;
             EXPECT_EQ(f.OpenAppend("F"), OpenResult::Failed);
             error = f.LastError();
         }},
        {"lock",
         [](int& error) {
             FileLock lock;
             EXPECT_FALSE(lock.Acquire("F", error));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Open);
        int error = 0;
        EXPECT_TRUE(ReturnsWithoutWaiting("F", [&] { c.Run(error); })) << "the open waited";
        EXPECT_EQ(error, ErrorIsFifo) << ErrorText(error);
        struct stat st {};
        ASSERT_EQ(::lstat("F", &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    }
    EXPECT_EQ(ErrorText(ErrorIsFifo), "a FIFO (named pipe), not a regular file");
}

TEST_F(FilesTest, ReadingFollowsALinkToAFileButNotToADeviceOrAFifo) {
    WriteFile("real", "line one\nline two\n");
    ASSERT_EQ(::symlink("real", "to-file"), 0);
    ASSERT_EQ(::symlink("/dev/zero", "to-device"), 0);
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    ASSERT_EQ(::symlink("fifo", "to-fifo"), 0);
    // The operator's own link to a file of theirs reads as the file.
    EXPECT_EQ(ReadOpenEnds("to-file"), "");
    TextReader r;
    ASSERT_TRUE(r.Open("to-file"));
    std::string line;
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "line one");
    struct {
        const char* Name;
        const char* Told;
    } refused[] = {
        {"to-device", "open to-device: a device, not a regular file"},
        {"to-fifo", "open to-fifo: a FIFO (named pipe), not a regular file"},
    };
    for (const auto& c : refused) {
        std::string told;
        EXPECT_TRUE(ReturnsWithoutWaiting("fifo", [&] { told = ReadOpenEnds(c.Name); })) << c.Name;
        EXPECT_NE(told.find(c.Told), std::string::npos) << told;
    }
    // For writing, a link is never followed at all.
    File f;
    EXPECT_EQ(f.OpenReadWrite("to-file"), OpenResult::Failed);
    EXPECT_EQ(f.LastError(), ELOOP);
}

TEST_F(FilesTest, ADeviceUnderANameOpenedForWritingIsRefused) {
    if (::mknod("dev", S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here (" << ErrorText(errno) << ")";
    File f;
    EXPECT_EQ(f.OpenReadWrite("dev"), OpenResult::Failed);
    EXPECT_EQ(f.LastError(), ErrorIsDevice);
    FileLock lock;
    int error = 0;
    EXPECT_FALSE(lock.Acquire("dev", error));
    EXPECT_EQ(error, ErrorIsDevice);
    EXPECT_NE(ReadOpenEnds("dev").find("a device"), std::string::npos);
}

// What a test plants in the moment between the removal and the create.
enum class Plant { SymbolicLink, HardLink };
Plant Planting = Plant::SymbolicLink;
void PlantToVictim(const std::string& path) {
    if (Planting == Plant::SymbolicLink)
        ASSERT_EQ(::symlink("victim", path.c_str()), 0);
    else
        ASSERT_EQ(::link("victim", path.c_str()), 0);
}

TEST_F(FilesTest, ANamePlantedBetweenTheRemovalAndTheCreateIsNeverWrittenThrough) {
    struct Case {
        const char* Create;
        std::function<bool()> Run;
    } creates[] = {
        {"Create",
         [] {
             File f;
             if (!f.Create("new")) return false;
             f.Write("mine", 4);
             return true;
         }},
        {"WriteTempFile",
         [] {
             IoFailure failure;
             return WriteTempFile("new", "mine", failure);
         }},
    };
    for (Plant p : {Plant::SymbolicLink, Plant::HardLink}) {
        for (const auto& c : creates) {
            SCOPED_TRACE(std::string(c.Create) +
                         (p == Plant::SymbolicLink ? " past a link" : " past a hard link"));
            WriteFile("victim", "theirs");
            WriteFile("new", "leftover");
            WriteFile("new.tmp", "leftover");
            Planting = p;
            BetweenRemoveAndCreate(PlantToVictim);
            bool made = c.Run();
            BetweenRemoveAndCreate(nullptr);
            EXPECT_FALSE(made);
            EXPECT_EQ(ReadFile("victim"), "theirs");
            ::unlink("new");
            ::unlink("new.tmp");
        }
    }
}

}  // namespace
}  // namespace dak
