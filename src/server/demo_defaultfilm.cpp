#include "platform/db/database.h"
#include "server/schema.h"

// The default films of the demo's X-ray exams, from the central supply's
// film stock: X-ray posts its films to the stock card, so an assessment adds
// the film below each of these exams.

namespace talvir::server {

void createDemoDefaultFilms(db::Database& d)
{
    struct Film {
        const char *exam, *film;
    };
    const Film films[] = {{"XR001", "100101"}, {"XR002", "100101"}, {"XR003", "100102"}, {"XR005", "100101"}};
    for (const Film& f : films)
        d.exec("INSERT INTO RADIOLOGY..tbInvDefaultFilm (ItemID, DepartmentID, RevenueID, FilmCode)"
               " VALUES (?, 'XR', 'XRS', ?)",
               {f.exam, f.film});
}

} // namespace talvir::server
