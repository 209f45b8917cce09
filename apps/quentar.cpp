// QUENTAR: the log converter.
#include "quentar/Quentar.h"

#include <string>
#include <vector>

#include "platform/Console.h"

// Runs the converter on the system console; its result is the exit status.
int main(int argc, char** argv) {
    // With argc 0 nothing is skipped and the list is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return dak::RunQuentar(args, dak::SystemConsole());
}
