#include "support/fixture.h"
#include "writercalls.h"

// Called directly, every procedure that writes a doctor's fee line (a line
// of the fee departments "RD", "MD", "SN", "RS") charges it to a doctor of
// the doctors' master, as the fee grids and spRadio_DoctorCharge do: an
// exam's code or a code nobody holds is refused, naming it, and nothing is
// written. A fee department is one in any case ("md", "Rd"), as the
// database compares department codes and counts such a line a fee.

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class FeeLines : public DbFixture {
  protected:
    void SetUp() override { setUpDemo(); }
};

TEST_F(FeeLines, EveryProcedureThatWritesAFeeLineRefusesACodeThatIsNoDoctor)
{
    const struct {
        const char* procedure;
        int dept; // the line's department (-1: the procedure's own, "MD")
        int code; // the doctor charged
        bool line; // the values are those of the first line argument
    } writers[] = {
        {"RADIOLOGY..spRadio_DoctorCharge", 6, 3, false},
        {"RADIOLOGY..spRadio_DoctorCharge1", -1, 3, false},
        {"RADIOLOGY..spRadio_AssessmentEntry", 3, 4, false},
        {"RADIOLOGY..spRadio_SaveRequestOnly", 9, 3, false},
        {"RADIOLOGY..spRadio_SaveInCharge", 22, 2, false},
        {"RADIOLOGY..spRadio_SaveInCharges", 22, 2, true},
        {"RADIOLOGY..spRadio_SaveOutCharge", 20, 2, false},
        {"RADIOLOGY..spRadio_SaveOutCharges", 20, 2, true},
    };
    // What a fee line writes: the slip's line, the doctors' statement, the
    // assessment's line, a request.
    const auto rows = [this] {
        return db().scalar("SELECT (SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge)"
                           " + (SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee)"
                           " + (SELECT COUNT(*) FROM BILLING..tbCashAssessment)"
                           " + (SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests)")
            .toLongLong();
    };
    for (const auto& w : writers) {
        const test::WriterCall* call = test::writerCallOf(QLatin1String(w.procedure));
        ASSERT_TRUE(call) << w.procedure;
        for (const char* dept : {"RD", "MD", "SN", "RS", "md", "Rd", "sN", "rs"}) {
            if (w.dept < 0 && QLatin1String(dept) != QLatin1String("MD"))
                continue;
            const auto chargedTo = [&](const QString& doctor) {
                QVariantList args = call->arguments();
                QVariantList values = w.line ? args[0].toList() : args;
                if (w.dept >= 0)
                    values[w.dept] = QLatin1String(dept);
                values[w.code] = doctor;
                if (!w.line)
                    return values;
                args[0] = values;
                return args;
            };
            SCOPED_TRACE(std::string(w.procedure) + " " + dept);
            for (const char* notADoctor : {"XR001", "NOBODY"}) {
                SCOPED_TRACE(notADoctor);
                db::Transaction undone(db());
                if (call->before)
                    call->before(db());
                const qint64 before = rows();
                QString said;
                try {
                    db().call(w.procedure, chargedTo(QLatin1String(notADoctor)));
                } catch (const Failure& e) {
                    said = e.technical();
                }
                EXPECT_TRUE(said.contains(QStringLiteral("cannot be charged to %1: it is not a doctor").arg(notADoctor)))
                    << said.toStdString();
                EXPECT_EQ(rows(), before) << "written";
            }
            // A doctor's fee is taken.
            db::Transaction undone(db());
            if (call->before)
                call->before(db());
            EXPECT_NO_THROW(db().call(w.procedure, chargedTo(QStringLiteral("DR005"))));
        }
    }
}

} // namespace
