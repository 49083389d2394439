#pragma once

namespace talvir::db {

// While one lives on this thread, the department's own upkeep runs on it
// (its schema brought up to date, the demo or a new department made): what
// it writes of the other systems' tables is no clerk's save and waits for
// no other system, so the layer does not ask that those rows were taken
// first (see otherSystemsTablesWritten).
class Upkeep {
  public:
    Upkeep();
    ~Upkeep();
    Upkeep(const Upkeep&) = delete;
    Upkeep& operator=(const Upkeep&) = delete;
};

} // namespace talvir::db
