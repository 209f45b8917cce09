// A log written by the logger's own log-file code, memos edited in its memo window,
// converted: every line keeps the column table and carries the memo it points at.
#include <gtest/gtest.h>

#include "FakeConsole.h"
#include "FormatReaders.h"
#include "converter/Quentar.h"
#include "core/CoreFixture.h"
#include "platform/KeyTranslator.h"

namespace dak {
namespace {

using test::CoreTest;
using test::MakeQso;

class LoggerLog : public CoreTest {};

TEST_F(LoggerLog, ConvertsWhatTheLoggerWrote) {
    OpenWith({});
    QsoRecord first = MakeQso("W1AW", "CT", 1, 7);
    first.NewMult = 1;
    first.Cq = 1;
    Platform.Keys.Type("FIRST");
    Platform.Keys.Push(Key::Enter);
    EditMemo(first);
    Platform.Keys.Type("X");  // edited again (typed in front): a second record
    Platform.Keys.Push(Key::Enter);
    EditMemo(first);
    AppendQso(first);
    AddToQsoList(first);
    for (int i = 0; i < 11; ++i) {
        QsoRecord r = MakeQso("K" + std::to_string(i) + "XX", "NY", 3, 100 + i);
        AppendQso(r);
        AddToQsoList(r);
    }
    ResetLogFiles();  // the logger has ended; its files are closed

    test::FakeConsole console;
    ASSERT_EQ(RunQuentar({"LOG"}, console), 0) << console.Err;
    EXPECT_NE(console.Out.find("creating ... LOG.TXT\no\ncompleted  :-)\n"), std::string::npos);
    std::string error;
    auto lines = test::ReadTextLog(test::ReadFile("LOG.TXT"), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1].substr(0, 17), " 2 17  0007  80  ");
    EXPECT_EQ(lines[1].substr(67, 5), "3 #CQ");
    EXPECT_EQ(lines[1].substr(72), " XFIRST");  // the QSO points at the second edit's text
    EXPECT_EQ(lines[12].substr(18, 10), "K10XX     ");
}

}  // namespace
}  // namespace dak
