#pragma once
#include <QString>
#include <initializer_list>

namespace talvir {

// A person's name from its parts in the order given ("FIRST", "MIDDLE",
// "LAST"): each part trimmed, a blank part (no middle name) left out and one
// blank between the others, so that no name shows two blanks in a row. The
// server's procedures join the same parts in their statements with
// server::joinedNameSql.
QString joinName(std::initializer_list<QString> parts);

} // namespace talvir
