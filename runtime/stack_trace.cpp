// Which frames of a stack trace are the run time's own.
#include "runtime/stack_trace.hpp"

#include <cstring>

namespace rt::detail {

bool is_runtime_function(const char* name) {
  while (*name == '_') ++name;
  if (*name++ != 'Z') return false;
  while (*name == 'Z') ++name;  // a local entity, such as a lambda, of a function
  if (*name++ != 'N') return false;
  while (*name == 'r' || *name == 'V' || *name == 'K' || *name == 'R' || *name == 'O') ++name;
  return std::strncmp(name, "2rt", 3) == 0 || std::strncmp(name, "7console", 8) == 0;
}

}  // namespace rt::detail
