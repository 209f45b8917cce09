// The choice of key line backend for a configured port.
#include "platform/KeyLines.h"

namespace dak {

std::unique_ptr<KeyLines> OpenSerialKeyLines(const std::string& path, std::string& error);
std::unique_ptr<KeyLines> OpenParallelKeyLines(const std::string& path, std::string& error);

std::unique_ptr<KeyLines> OpenLinuxKeyLines(const KeyLinePort& port, std::string& error) {
    std::string path = KeyLineDevicePath(port);
    if (path.empty()) return std::make_unique<NoKeyLines>();
    if (IsSerialPort(port.Kind)) return OpenSerialKeyLines(path, error);
    return OpenParallelKeyLines(path, error);
}

}  // namespace dak
