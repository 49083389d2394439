#pragma once
#include <QString>

class QTableWidget;

namespace talvir {

// The default supplies of the exams entered on a request form, listed in the
// form's supplies grid (eight columns: department, item, description,
// quantity, location, inventory code, exam, and the exam's line).

// Adds the exam's default supplies for the given line; a failed look-up is
// shown and adds nothing.
void loadExamSupplies(QTableWidget* grid, const QString& examCode, const QString& revenueId, int line);
// Blanks the rows the given line added.
void clearExamSupplies(QTableWidget* grid, int line);

} // namespace talvir
