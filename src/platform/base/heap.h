#pragma once

namespace talvir::heap {

// The heap as the program uses it, set once at the start of main(): memory
// that a report or a list freed stays with the program for the next one.
// By default the C library gave it back to the system as soon as 128 KB lay
// free at the heap's top, and served every block over 128 KB-32 MB from
// pages of its own that it gave back when freed: the next report faulted
// every page in again, which doubled a year's income report (2.5-3x its bare
// statement, 1.4-1.5x with the memory kept). What stays is what the largest
// report took (a few hundred MB), freed for the program's own reuse.
void keepFreedMemory();

} // namespace talvir::heap
