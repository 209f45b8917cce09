// The text log line column for column, the memo store and its limits.
#include <gtest/gtest.h>

#include <random>

#include "formats/MemoStore.h"
#include "formats/TextLog.h"
#include "support/FormatReaders.h"
#include "support/Records.h"

namespace dak {
namespace {

// The converter tests log on 14 MHz with 1 kW unless they say otherwise.
QsoRecord Qso(std::string_view call, std::string_view exchange, int band = 3, int time = 1200) {
    return test::MakeQso(call, exchange, band, time, 10);
}

std::string Memos(std::initializer_list<std::string_view> texts) {
    std::string bytes;
    for (auto t : texts) {
        auto m = EncodeMemo(t);
        bytes.append(m.begin(), m.end());
    }
    return bytes;
}

std::string Line(const QsoRecord& r, const MemoStore& memos = {},
                 TextEncoding encoding = TextEncoding::Log) {
    std::string out;
    AppendTextLine(out, r, memos, encoding);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
    return out.substr(0, out.size() - 2);
}

TEST(TextLine, ColumnForColumn) {
    MemoStore memos = MemoStoreFromBytes(Memos({"first", "QSB", "QSB, asked for repeat"}));
    struct Case {
        const char* What;
        QsoRecord Record;
        const char* Expected;
    };
    auto at0007 = Qso("W1AW", "CT", 1, 7);
    auto phone = Qso("K3LR", "PA");
    phone.Mode = 0;
    phone.Power = 7;
    auto mode2 = phone;
    mode2.Mode = 2;
    mode2.RcvdS = 0;
    auto mult = Qso("VE3XN", "ON");
    mult.NewMult = 1;
    auto cqMemo = Qso("K5ZD", "MA", 4, 1000);
    cqMemo.Cq = 1;
    cqMemo.MemoNo = 3;
    auto beyond = Qso("N6RO", "CA");
    beyond.MemoNo = 4;
    auto negative = beyond;
    negative.MemoNo = -1;
    auto lowCw = Qso("W7RN", "NV", 0, 59);
    lowCw.RcvdS = 0;
    lowCw.Month = 12;
    lowCw.Day = 1;
    lowCw.Points = 0;
    Case cases[] = {
        {"17 Feb 00:07 on 3.5 MHz", at0007,
         " 2 17  0007  80   W1AW            599  KW     599  CT              3"},
        {"phone reports", phone,
         " 2 17  1200  20   K3LR             59  100     59  PA              3"},
        {"mode 2 is phone", mode2,
         " 2 17  1200  20   K3LR             59  100     51  PA              3"},
        {"new multiplier", mult,
         " 2 17  1200  20   VE3XN           599  KW     599  ON      ON      3"},
        {"#CQ before the memo", cqMemo,
         " 2 17  1000  15   K5ZD            599  KW     599  MA              3 #CQ QSB, asked for "
         "repeat"},
        {"memo beyond the file", beyond,
         " 2 17  1200  20   N6RO            599  KW     599  CA              3"},
        {"negative memo number", negative,
         " 2 17  1200  20   N6RO            599  KW     599  CA              3"},
        {"160 m, S1 on CW, no points", lowCw,
         "12  1  0059  160  W7RN            599  KW     519  NV              0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Line(c.Record, memos), c.Expected) << c.What;
}

TEST(TextLine, ValuesOutsideTheTablesPrintAsQuestionMarks) {
    auto r = Qso("W1AW", "CT");
    r.Band = 6;
    r.Power = 11;
    r.Points = 4;
    r.RcvdS = 9;
    EXPECT_EQ(Line(r), " 2 17  1200  ?    W1AW            599  ?      ?    CT              ?");
    r = Qso("K3\aLR", "P\nA");
    r.Month = 100;
    r.Day = 255;
    r.TimeHhmm = -5;
    EXPECT_EQ(Line(r), "?  ?   ?     20   K3?LR           599  KW     599  P?A             3");
    r.TimeHhmm = 10000;
    EXPECT_EQ(Line(r).substr(0, 13), "?  ?   ?     ");
    r.TimeHhmm = 9999;  // no time of day, but it fits its columns and prints as it is
    EXPECT_EQ(Line(r).substr(7, 4), "9999");
}

TEST(TextLine, AnyRecordKeepsTheColumnTable) {
    std::mt19937 rng(7);
    MemoStore memos = MemoStoreFromBytes(Memos({"a\r\nb", "", "\x93\xfa\x96\x7b"}));
    for (int i = 0; i < 5000; ++i) {
        QsoRecord::Bytes b;
        for (auto& byte : b) byte = static_cast<uint8_t>(rng());
        if (i % 2) b[24] = static_cast<uint8_t>(rng() % 5), b[25] = 0;  // often a real memo
        std::string line = Line(QsoRecord::Decode(b.data()), memos);
        EXPECT_EQ(test::CheckTextLine(line), "") << line;
    }
}

// A Japanese memo in the log's own encoding is the Shift-JIS bytes stored; in UTF-8 the
// same text in UTF-8, the fixed columns as they were (a byte beyond ASCII in a callsign is
// "?" there, one byte a column).
TEST(TextLine, AJapaneseMemoInTheLogsEncodingOrInUtf8) {
    const std::string sjis =
        "\x93\xaf\x82\xb6\x8b\xc7\x81\x41"
        "2";  // 同じ局、2
    const std::string utf8 =
        "\xe5\x90\x8c\xe3\x81\x98\xe5\xb1\x80\xe3\x80\x81"
        "2";
    MemoStore memos = MemoStoreFromBytes(Memos({sjis}));
    auto r = Qso("JA1ZZZ", "CT");
    r.MemoNo = 1;
    std::string log = Line(r, memos), inUtf8 = Line(r, memos, TextEncoding::Utf8);
    EXPECT_EQ(log.substr(0, 68), inUtf8.substr(0, 68));
    EXPECT_EQ(log.substr(68), " " + sjis);
    EXPECT_EQ(inUtf8.substr(68), " " + utf8);

    r.Call[7] = '\x82';
    EXPECT_EQ(Line(r, memos).substr(18, 10), "JA1ZZZ \x82  ");
    EXPECT_EQ(Line(r, memos, TextEncoding::Utf8).substr(18, 10), "JA1ZZZ ?  ");
    EXPECT_EQ(test::CheckTextLine(Line(r, memos, TextEncoding::Utf8)), "");
}

TEST(TextLine, WholeRecordsOfABufferOnly) {
    std::string bin;
    for (int i = 0; i < 3; ++i) {
        auto b = Qso("W1AW", "CT").Encode();
        bin.append(b.begin(), b.end());
    }
    std::string out;
    EXPECT_EQ(AppendTextLines(out, std::string_view(bin).substr(0, 27 * 3 - 1), {}), 2u);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

TEST(MemoStore, RecordsAndTheirLimits) {
    std::string bytes = Memos({"one", "two"});
    bytes += std::string("\x14trunc", 6);  // a third record cut short: says 20, holds 5
    MemoStore memos = MemoStoreFromBytes(bytes);
    EXPECT_EQ(memos.Count, 3);
    EXPECT_EQ(memos.Text(1), "one");
    EXPECT_EQ(memos.Text(2), "two");
    EXPECT_EQ(memos.Text(3), "trunc");
    EXPECT_EQ(memos.Text(0), "");
    EXPECT_EQ(memos.Text(-3), "");
    EXPECT_EQ(memos.Text(4), "");
    EXPECT_EQ(MemoStoreFromBytes("").Count, 0);

    // MemoNo cannot name a record past 32767; the store keeps no more than those.
    std::string big((MaxMemoRecords + 5) * MemoRecordSize, '\0');
    big[size_t(MaxMemoRecords - 1) * MemoRecordSize] = 1;
    big[size_t(MaxMemoRecords - 1) * MemoRecordSize + 1] = 'z';
    MemoStore many = MemoStoreFromBytes(big);
    EXPECT_EQ(many.Count, MaxMemoRecords);
    EXPECT_EQ(many.Text(MaxMemoRecords), "z");
}

}  // namespace
}  // namespace dak
