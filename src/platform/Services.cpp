/*
 * Keeps the single Services object, built with its defaults on first use.
 */
#include "platform/Services.h"

namespace dak {

Services& Platform() {
    static Services services;
    return services;
}

}  // namespace dak
