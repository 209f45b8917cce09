// What the converter claims for a log in the current directory: it is run as the operator
// runs it for the Cabrillo file of one contest, and the file's CLAIMED-SCORE read back.
#pragma once

#include <string>

namespace dak::test {

// -1 when no Cabrillo file came out.
long QuentarClaim(const std::string& logName, bool phone, int year = 2024);

}  // namespace dak::test
