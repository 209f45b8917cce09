// dak: the contest logger on the terminal it was started in.
#include <cstdio>
#include <string>
#include <vector>

#include "core/QsoLoop.h"
#include "platform/Capabilities.h"
#include "platform/Devices.h"
#include "platform/Exit.h"
#include "platform/Services.h"
#include "platform/Terminal.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dak::Services& p = dak::Platform();
    p.CodePage = dak::CodePageFromEnvironment();
    dak::TerminalDevices devices;
    std::string error;
    if (!dak::StartTerminal(p.CodePage, devices, error)) {
        std::fprintf(stderr, "dak: %s\n", error.c_str());
        return 4;
    }
    p.Screen = devices.Screen;
    p.Keys = devices.Keys;
    p.Time = &dak::SystemClock();
    p.RealTimeSet = dak::DropRealTimeCapability;
    dak::UseLinuxDevices();
    int status = 0;
    std::string message;
    try {
        status = dak::RunDak(args);
    } catch (const dak::ProgramExit& e) {
        status = e.Status;
        message = e.Message;
    }
    dak::StopTerminal();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}
