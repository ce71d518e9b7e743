#include "console/statement.hpp"

#include "console/failure.hpp"

namespace rt::detail {

Unit* take_statement_unit(StatementBlock& io, Direction direction) {
  Unit* unit = take_unit(io.unit);
  if (unit != nullptr && unit->direction != direction) {
    unit->lock.unlock();
    unit = nullptr;
  }
  io.transfer.unit = unit;
  if (unit == nullptr)
    fail_statement(io, iostat::bad_unit, direction == Direction::read ? "Cannot read from this unit" : "Cannot write to this unit");
  return unit;
}

}  // namespace rt::detail
