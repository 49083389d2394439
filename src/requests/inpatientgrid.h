#pragma once
#include "requests/entrygridmodel.h"
#include "requests/inpatientsave.h"

// The columns of an in-patient entry's lines. A line is an exam of a section,
// a doctor's fee or a supply; its 41 columns, their numbers and order are the
// contract with the waiting-request procedures, whose result columns are
// loaded into the lines field by field from column 1.
namespace talvir::requests {

enum InPatientColumn : int {
    ColFixed = 0, // the grid's fixed column; holds nothing
    ColDept = 1,
    ColCode = 2,
    ColExam = 3,
    ColPrice = 4,
    ColQuantity = 5,
    ColAmount = 6,
    ColClassification = 7,
    ColEnterFilm = 8,
    ColCanEdit = 9,
    ColRegularPrice = 10,
    ColPortablePrice = 11,
    ColFilm1 = 12, // to ColFilm1 + 6: films of sizes 1 to 7
    ColFixRate = 19,
    ColLocation = 20,
    ColInventoryCode = 21,
    ColHighestMarkUp = 22,
    ColBeyondHoursMarkUp = 23,
    ColCompanyMarkUp = 24,
    ColStatMarkUp = 25,
    ColERMarkUp = 26,
    ColHolidayMarkUp = 27,
    ColMarkUpFlag = 28,
    ColFilm8 = 29, // the film of size 8
    ColNurseRequestRef = 30,
    ColReaderCode = 34,
    ColReaderName = 35,
    ColReaderFee = 36,
    ColPFCode = 37,
    ColPFName = 38,
    ColPFFee = 39,
    ColStat = 40,
    kInPatientColumns = 41,
};

static_assert(filmColumn(1) == ColFilm1 && filmColumn(7) == ColFilm1 + 6 && filmColumn(kFilmSizes) == ColFilm8);

// The in-patient column table: only Dept., Code, Price, Quantity and Stat
// take the editor, and the film column only while films are entered per line
// (film tracking on, stock-card posting off); Enter in Dept. or Code runs a
// look-up; codes are upper-cased, prices and quantities take digits only.
EntryColumns inPatientColumns(bool filmTracking);

} // namespace talvir::requests
