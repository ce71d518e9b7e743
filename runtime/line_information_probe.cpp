// The code that a stack trace looks up to tell whether the program carries
// line information at all.  It stands alone in the smallest compile unit of
// the program: the first look-up in a unit reads that unit's line and
// function tables whole, and this one's are a few dozen bytes.
#include "runtime/line_information_probe.hpp"

namespace rt::detail {

void line_information_probe() {}

}  // namespace rt::detail
