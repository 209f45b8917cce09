// The one device registry.
#include "platform/Devices.h"

namespace dak {

DeviceRegistry& Registry() {
    static DeviceRegistry registry;
    return registry;
}

void ResetRegistry() { Registry() = DeviceRegistry{}; }

}  // namespace dak
