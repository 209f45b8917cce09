// The command line: the name, the usage cases and the options of the contest formats.
#include <gtest/gtest.h>

#include "quentar/Quentar.h"
#include "quentar/QuentarOptions.h"

namespace dak {
namespace {

TEST(QuentarArgs, NameAndUsage) {
    struct Case {
        std::vector<std::string> Args;
        bool Usage;
        const char* Name;
    } cases[] = {
        {{}, true, ""},
        {{"LOG"}, false, "LOG"},
        {{"LOG.BIN", "extra", "-x"}, false, "LOG.BIN"},  // further arguments are ignored
        {{"-h"}, true, ""},
        {{"my-log"}, true, ""},  // a "-" anywhere in the first argument
        {{"--help"}, true, ""},
        {{"--"}, true, ""},
        {{"--cabrillo"}, true, ""},  // options but no name
        {{"--adif", "-LOG"}, true, ""},
    };
    for (const auto& c : cases) {
        QuentarOptions o = ParseQuentarArgs(c.Args);
        EXPECT_EQ(o.Usage, c.Usage) << testing::PrintToString(c.Args);
        EXPECT_EQ(o.Name, c.Name) << testing::PrintToString(c.Args);
        EXPECT_EQ(o.Error, "");
    }
}

TEST(QuentarArgs, FormatsAndValues) {
    QuentarOptions plain = ParseQuentarArgs({"LOG"});
    EXPECT_TRUE(plain.Text);
    EXPECT_FALSE(plain.Cabrillo || plain.Adif);

    QuentarOptions o =
        ParseQuentarArgs({"--cabrillo", "--adif", "--year=2023", "--mode", "ssb", "--call=dl1tst",
                          "--category-power=low", "--category-band", "20m", "LOG"});
    EXPECT_EQ(o.Error, "");
    EXPECT_FALSE(o.Text);  // only the formats asked for
    EXPECT_TRUE(o.Cabrillo && o.Adif);
    EXPECT_EQ(o.Year, 2023);
    EXPECT_EQ(o.Mode, LogMode::Phone);
    EXPECT_EQ(o.Call, "DL1TST");
    EXPECT_EQ(o.Categories.Power, "LOW");
    EXPECT_EQ(o.Categories.Band, "20M");
    EXPECT_EQ(o.Categories.Operator, "SINGLE-OP");
    EXPECT_EQ(o.Name, "LOG");

    EXPECT_TRUE(ParseQuentarArgs({"--text", "--adif", "LOG"}).Text);
    QuentarOptions adx = ParseQuentarArgs({"--adx", "LOG"});
    EXPECT_TRUE(adx.Adx);
    EXPECT_FALSE(adx.Text || adx.Adif || adx.Cabrillo);
    EXPECT_EQ(o.CategoriesGiven, (std::vector<std::string>{"POWER", "BAND"}));  // over dak.cfg

    EXPECT_FALSE(plain.Utf8);
    QuentarOptions utf8 = ParseQuentarArgs({"--utf8", "LOG"});
    EXPECT_TRUE(utf8.Utf8 && utf8.Text);
    EXPECT_TRUE(ParseQuentarArgs({"--utf8=yes", "LOG"}).Usage);  // it takes no value
}

TEST(QuentarArgs, ValuesThatCannotBeUsed) {
    std::vector<std::string> bad[] = {
        {"--year=24x", "LOG"},
        {"--year=1850", "LOG"},
        {"--mode=FM", "LOG"},
        {"--call=DL1 TST", "LOG"},
        {"--call=ABCDEFGHIJKLMN", "LOG"},
        {"--category-power=KW", "LOG"},
        {"--category-station=", "LOG"},
        {"--year"},
    };
    for (const auto& args : bad)
        EXPECT_NE(ParseQuentarArgs(args).Error, "") << testing::PrintToString(args);
}

TEST(QuentarArgs, ExtensionIsTakenOutOfTheFileNameOnly) {
    EXPECT_EQ(StripExtension("LOG.BIN"), "LOG");
    EXPECT_EQ(StripExtension("LOG"), "LOG");
    EXPECT_EQ(StripExtension("log.bin"), "log");
    EXPECT_EQ(StripExtension("LOG.BINARY"), "LOGARY");  // 4 characters from the "."
    EXPECT_EQ(StripExtension("LOG."), "LOG");
    EXPECT_EQ(StripExtension("../logs/LOG.BIN"), "../logs/LOG");
    EXPECT_EQ(StripExtension("./LOG"), "./LOG");
}

}  // namespace
}  // namespace dak
