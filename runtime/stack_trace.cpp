#include "runtime/stack_trace.hpp"

namespace rt {

void write_stack_trace(bool) {}

}  // namespace rt
