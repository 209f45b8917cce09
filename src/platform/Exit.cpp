#include "platform/Exit.h"

#include <utility>

namespace dak {

void EndProgram(int status, std::string message) { throw ProgramExit{status, std::move(message)}; }

}  // namespace dak
