// A logger in a temporary directory on the fake platform, with a few QSOs to hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/EntryFields.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "formats/QsoRecord.h"
#include "formats/Settings.h"
#include "support/Records.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak::test {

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
