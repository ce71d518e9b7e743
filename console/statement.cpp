#include "console/statement.hpp"

#include "console/failure.hpp"

namespace console::detail {

Unit* refuse_statement_unit(StatementBlock& io, Unit* unit, Direction direction) {
  if (unit != nullptr) unit->lock.unlock();
  fail_statement(io, iostat::bad_unit, direction == Direction::read ? "Cannot read from this unit" : "Cannot write to this unit");
  return nullptr;
}

}  // namespace console::detail
