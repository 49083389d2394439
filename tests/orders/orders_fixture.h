#pragma once
#include "../requests/requests_fixture.h"
#include "lookups/lookupprotocol.h"
#include "patients/screens.h"
#include "platform/db/procedures.h"
#include <QLineEdit>
#include <QTableView>

namespace talvir::test {

// The demo department with the X-ray clerk in the X-ray section and the
// suite's searches, supply list and stock card connected: what the ward-order
// forms pick their patients, items, dosages and exams with.
class OrdersFixture : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        auto& s = session();
        db::Database* connection = &userDb();
        s.gPatientSearch = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
        s.gPatientSearch->InitConnection = connection;
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        s.gCodeSearch->Connection = connection;
        s.gSupplyList = suite::createObjectAs<suite::clsListDrugs>("prjListDrugs.clsListDrugs");
        s.gSupplyList->InitConnection(connection);
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        registerPatientsScreens();
        lookup::installSuitePickList();
        ui_->clear();
    }

    // The log-book rows of the orders of a department, in the order written.
    db::Result logBook(const char* department)
    {
        return db().query("SELECT * FROM STATION..tbNurseLogBook WHERE RevenueID = ? ORDER BY LogID", {department});
    }

    // The append procedure failing at its n-th call of the test (and working
    // at the others); restored when the test ends.
    void failAppendAt(int n)
    {
        const db::Procedure* found = db::Procedures::find("STATION..Nurse_AppendNurseLogBook");
        original_ = *found;
        need_ = db::Procedures::need("STATION..Nurse_AppendNurseLogBook");
        calls_ = 0;
        db::Procedures::remove("STATION..Nurse_AppendNurseLogBook");
        db::Procedures::addRowLocked("STATION..Nurse_AppendNurseLogBook", need_,
                                     [this, n](db::Database& d, const db::ProcArgs& a) {
                                         if (++calls_ == n)
                                             throw db::DbError(QStringLiteral("the log book refused the row"));
                                         return original_(d, a);
                                     });
    }

    void TearDown() override
    {
        if (original_) {
            db::Procedures::remove("STATION..Nurse_AppendNurseLogBook");
            db::Procedures::addRowLocked("STATION..Nurse_AppendNurseLogBook", need_, original_);
        }
        RequestsFixture::TearDown();
    }

    // Types text into the grid's box and confirms it with Enter.
    static void enter(QLineEdit* box, const QString& text)
    {
        typeInto(box, text);
        pressKey(box, Qt::Key_Return);
    }

  private:
    db::Procedure original_;
    db::Need need_;
    int calls_ = 0;
};

} // namespace talvir::test
