/*
 * Ends the program by throwing, so callers' locals are destroyed on the way up, and keeps the name
 * reports start with.
 */
#include "platform/Exit.h"

#include <utility>

namespace dak {

void EndProgram(int status, std::string message) { throw ProgramExit{status, std::move(message)}; }

namespace {
std::string& Name() {
    static std::string name = "dak";
    return name;
}
}  // namespace

void SetReportName(std::string name) { Name() = std::move(name); }
const std::string& ReportName() { return Name(); }

}  // namespace dak
