// A logger in a temporary directory on the fake platform, with a few QSOs to hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "converter/QsoRecord.h"
#include "core/EntryFields.h"
#include "core/LogFiles.h"
#include "core/RunState.h"
#include "cw/Settings.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak::test {

inline QsoRecord MakeQso(const std::string& call, const std::string& exchange, int band = 1,
                         int time = 1200) {
    QsoRecord r;
    r.Month = 2;
    r.Day = 17;
    r.TimeHhmm = static_cast<int16_t>(time);
    r.SetCall(call);
    r.SetExchange(exchange);
    r.RcvdS = 8;
    r.Band = static_cast<uint8_t>(band);
    r.Mode = 1;
    r.Power = 9;
    r.Points = 3;
    return r;
}

class CoreTest : public ::testing::Test {
protected:
    TempDir Dir;
    TestPlatform Platform;

    CoreTest() {
        ResetLogFiles();
        ResetRunState();
        ResetEntry();
        ResetSettings();
    }
    ~CoreTest() override { ResetLogFiles(); }

    // Opens LOG.bin with the given records already in it.
    void OpenWith(const std::vector<QsoRecord>& records, const std::string& name = "LOG") {
        std::string bytes;
        for (const auto& r : records) {
            auto b = r.Encode();
            bytes.append(b.begin(), b.end());
        }
        if (!records.empty()) WriteFile(name + ".bin", bytes);
        LogFiles().LogName = name;
        BindLogFile();
        OpenLog();
        InitMemoFile();
        LoadQsoList();
    }
};

}  // namespace dak::test
