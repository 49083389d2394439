// The demo department's charge slips and the sections' slip counters.
#include "support/fixture.h"
#include <QRegularExpression>
#include <QSet>

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class DemoSlips : public DbFixture {};

// Every slip the demo department holds lies below the number its section's
// counter gives next: drawn on past the highest of them, the counter gives
// none of the demo's slips a second time.
TEST_F(DemoSlips, TheCountersGiveNoSlipTheDemoHolds)
{
    loadDemo();
    QSet<QString> held;
    for (const char* sql : {"SELECT RefNum AS Slip FROM RADIOLOGY..tbRadioCharge",
                            "SELECT ChargeSlipNum AS Slip FROM RADIOLOGY..tbRadiologyRequests",
                            "SELECT RefNum AS Slip FROM RADIOLOGY..tbRadiologyRequests"})
        for (const db::Row& row : db().query(QLatin1String(sql)))
            held.insert(row.text("Slip").trimmed().toUpper());
    const QRegularExpression slip(QStringLiteral("^C([0-9]+)([A-Z])$"));
    const struct {
        const char *table, *column, *letter;
    } counters[] = {
        {"RADIOLOGY..tbCTOPD", "CSlip", "S"},      {"RADIOLOGY..tbXROPD", "CSlip", "X"},
        {"RADIOLOGY..tbULOPD", "CSlip", "U"},      {"RADIOLOGY..tbMRIRequestNum", "CSlip", "I"},
        {"RADIOLOGY..tbMammoSlip", "RefNum", "E"}, {"RADIOLOGY..tbOBULOPD", "CSlip", "W"},
        {"NUCLEAR..tbNucSlip", "ChargeSlip", "J"},
    };
    db::Transaction tx(db()); // the draws are undone
    for (const auto& c : counters) {
        SCOPED_TRACE(c.table);
        qint64 highest = 0;
        for (const QString& s : held) {
            const auto m = slip.match(s);
            if (m.hasMatch() && m.captured(2) == QLatin1String(c.letter))
                highest = std::max(highest, m.captured(1).toLongLong());
        }
        const QString draw = QStringLiteral("UPDATE %1 SET %2 = %2 + 1 RETURNING %2 - 1 AS Issued")
                                 .arg(QLatin1String(c.table), QLatin1String(c.column));
        for (qint64 issued = 0; issued <= highest;) {
            issued = db().query(draw).first().toLongLong("Issued");
            const QString given = QStringLiteral("C%1%2").arg(issued).arg(QLatin1String(c.letter));
            if (held.contains(given)) {
                ADD_FAILURE() << "the counter gives " << given.toStdString() << ", which the demo holds (its highest: C"
                              << highest << c.letter << ")";
                break;
            }
        }
    }
}

// Every row of the demo that names a requesting doctor by code names him by
// his own name: the cash assessments, paid or not, and the requests.
TEST_F(DemoSlips, EachDoctorCodeIsNamedByItsOwnDoctor)
{
    loadDemo();
    int named = 0;
    for (const char* table : {"BILLING..tbCashAssessment", "RADIOLOGY..tbRadiologyRequests"}) {
        SCOPED_TRACE(table);
        const db::Result rows = db().query(
            QStringLiteral("SELECT t.DoctorID, t.DoctorName, d.LastName, d.FirstName, d.MiddleName FROM %1 t"
                           " JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = t.DoctorID"
                           " WHERE COALESCE(t.DoctorName, '') <> ''")
                .arg(QLatin1String(table)));
        for (const db::Row& r : rows) {
            // As the forms write it: "LAST, FIRST", the middle name or a
            // "DR. " before it where the form adds them.
            QString name = r.text("DoctorName").trimmed();
            if (name.startsWith("DR. "))
                name = name.mid(4);
            const QString own = r.text("LastName") + ", " + r.text("FirstName");
            EXPECT_TRUE(name == own || name.startsWith(own + ' '))
                << r.text("DoctorName").toStdString() << " under the code " << r.text("DoctorID").toStdString()
                << " of " << own.toStdString();
            ++named;
        }
    }
    EXPECT_GT(named, 0);
}

} // namespace
