// The one starter of threads, and the count of those running by role.
#include "platform/Threads.h"

#include <array>
#include <atomic>
#include <system_error>

namespace dak {

namespace {
std::atomic<ThreadStartHook> StartHook{nullptr};
std::array<std::atomic<int>, ThreadRoleCount> Running{};
}  // namespace

const char* ThreadRoleName(ThreadRole role) {
    switch (role) {
        case ThreadRole::Tick:
            return "dak-tick";
        case ThreadRole::Audio:
            return "dak-audio";
        case ThreadRole::Voice:
            return "dak-voice";
        case ThreadRole::Radio:
            return "dak-radio";
        case ThreadRole::Lookup:
            return "dak-lookup";
        case ThreadRole::Loop:
            return "dak-loop";
        case ThreadRole::Format:
            return "dak-format";
    }
    return "dak";
}

bool StartThread(ThreadRole role, std::thread& thread, std::function<void()> body,
                 std::string& error) {
    auto& count = Running[static_cast<size_t>(role)];
    ++count;
    try {
        thread = std::thread([role, &count, body = std::move(body)] {
            if (auto hook = StartHook.load()) hook(role);
            body();
            --count;
        });
    } catch (const std::system_error& e) {
        --count;
        error = std::string("no thread for ") + ThreadRoleName(role) + ": " + e.what();
        return false;
    }
    return true;
}

int RunningThreads(ThreadRole role) { return Running[static_cast<size_t>(role)].load(); }

void SetThreadStartHook(ThreadStartHook hook) { StartHook.store(hook); }

}  // namespace dak
