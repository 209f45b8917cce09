// The queue file beside the log: what it keeps across a restart, when a line may go, and
// what a damaged file gives.
#include <gtest/gtest.h>

#include "core/station/LinkQueue.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string Me = "00000000000000aa", B = "00000000000000bb", C = "00000000000000cc";
const std::string Sq = "\\\\\\!SQ,1234,W1AW,599,MA,14";

TEST(LinkQueueTest, LinesAndTheirNumbersSurviveARestart) {
    TempDir dir;
    LinkQueueState q;
    OpenLinkQueue(q, "LOG.lnk", Me);
    MeetPosition(q, B);
    QueueLine(q, Me, "", Sq);
    QueueLine(q, Me, "", "\\\\\\!TM,hello");
    AckLines(q, B, 1);
    NoteTaken(q, B, 17);
    CloseLinkQueue(q);

    LinkQueueState again;
    OpenLinkQueue(again, "LOG.lnk", "1111111111111111");
    EXPECT_EQ(again.OwnId, Me);  // the id of the file, not a new one
    ASSERT_EQ(again.Lines.size(), 1u);
    EXPECT_EQ(again.Lines[0].Seq, 2u);
    EXPECT_EQ(again.Lines[0].Text, "\\\\\\!TM,hello");
    EXPECT_EQ(again.Acked.at(B), 1u);
    EXPECT_EQ(LastTaken(again, B), 17u);
    // Numbers go on where they stopped, even once every line has been taken.
    AckLines(again, B, 2);
    EXPECT_EQ(LinesWaiting(again), 0u);
    CloseLinkQueue(again);
    LinkQueueState third;
    OpenLinkQueue(third, "LOG.lnk", "1111111111111111");
    EXPECT_EQ(QueueLine(third, Me, "", Sq).Seq, 3u);
    CloseLinkQueue(third);
}

TEST(LinkQueueTest, ALineWaitsUntilEveryPositionMetHasIt) {
    TempDir dir;
    LinkQueueState q;
    OpenLinkQueue(q, "LOG.lnk", Me);
    // Before any position is met, lines wait for whoever comes first.
    QueueLine(q, Me, "", Sq);
    MeetPosition(q, B);
    MeetPosition(q, C);
    EXPECT_TRUE(Owed(q, q.Lines[0], B));
    AckLines(q, B, 1);
    EXPECT_EQ(LinesWaiting(q), 1u);  // C has not taken it
    // A line from B, passed on to C: owed to C only.
    const QueuedLine& relayed = QueueLine(q, B, B, "\\\\\\!SQ,1235,K1AR,599,NH,14");
    EXPECT_FALSE(Owed(q, relayed, B));
    EXPECT_TRUE(Owed(q, relayed, C));
    AckLines(q, C, 2);
    EXPECT_EQ(LinesWaiting(q), 0u);
    // An acknowledgement of a line never sent is no acknowledgement.
    AckLines(q, B, 99);
    EXPECT_EQ(q.Acked.at(B), 1u);
    CloseLinkQueue(q);
}

TEST(LinkQueueTest, TheQueueIsBoundedAndKeepsTheNewest) {
    TempDir dir;
    LinkQueueState q;
    OpenLinkQueue(q, "LOG.lnk", Me);
    MeetPosition(q, B);
    for (size_t i = 0; i < LinkQueueLimit + 10; ++i) QueueLine(q, Me, "", Sq);
    ASSERT_EQ(LinesWaiting(q), LinkQueueLimit);
    EXPECT_EQ(q.Lines.front().Seq, 11u);
    EXPECT_EQ(q.Lines.back().Seq, LinkQueueLimit + 10);
    CloseLinkQueue(q);
}

TEST(LinkQueueTest, ADamagedFileLosesOnlyItsDamagedLines) {
    TempDir dir;
    WriteFile("LOG.lnk", "DAKLINK QUEUE 1 " + Me + "\n" + "Q 1 " + Me + " - " + Sq + "\n" + "Q 2 " +
                             Me + " - no backslashes\n" + "Q 3 " + Me + " - \\\\\\!TM,\x1b[2J\n" +
                             "Q 1 " + Me + " - " + Sq + "\n" +  // not after the last one
                             "A nothex 5\n" + std::string("\xff\xfe\x00garbage", 10) + "\n" +
                             "Q 4 " + Me + " - " + Sq + "\n" + "Q 5 " + Me +
                             " - \\\\\\!SQ,12");  // cut short by a crash
    LinkQueueState q;
    OpenLinkQueue(q, "LOG.lnk", "1111111111111111");
    EXPECT_EQ(q.OwnId, Me);
    ASSERT_EQ(q.Lines.size(), 3u);
    EXPECT_EQ(q.Lines[0].Seq, 1u);
    EXPECT_EQ(q.Lines[1].Seq, 4u);
    EXPECT_EQ(q.Lines[2].Seq, 5u);
    EXPECT_TRUE(q.Acked.empty());
    CloseLinkQueue(q);
    // A file that is no queue at all gives an empty one with the new id.
    WriteFile("LOG.lnk", std::string("\x00\x01\x02\n\n", 5));
    OpenLinkQueue(q, "LOG.lnk", "1111111111111111");
    EXPECT_EQ(q.OwnId, "1111111111111111");
    EXPECT_TRUE(q.Lines.empty());
    EXPECT_EQ(ReadFile("LOG.lnk").rfind("DAKLINK QUEUE 1 1111111111111111\n", 0), 0u);
    CloseLinkQueue(q);
}

}  // namespace
}  // namespace dak
