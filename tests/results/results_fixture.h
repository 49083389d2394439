/*
 * Sets up the common ground for tests of result screens: a demo database, a logged-in
 * administrator, the suite's components in the session and one open log-in row. Set-up runs in a
 * fixed order, because the components take their connection from the login and entering a section
 * writes to the patient search component. The helpers afterwards read back the two logs and the
 * recorded windows.
 */
#pragma once
#include "common/sections.h"
#include "common/session.h"
#include "lookups/lookupprotocol.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// Found by GoogleTest through the argument's type, so it stays in the global namespace beside
// QStringList.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace talvir::test {

// The demo department with the administrator logged in on a section, the
// suite's components created as the main window creates them, and the
// user's open log-in row that collects the action log.
class ResultsFixture : public DbFixture {
  protected:
    // The revenue ids are set before enterSection, which copies one of them. The log-in row gets
    // sequence 1, the number actionLog reads. The recorded calls are cleared last, so modals()
    // counts none from the set-up.
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
        s.gRevenueIdXR = "XR";
        s.gRevenueIdCT = "CT";
        s.gRevenueIdUS = "US";
        s.gRevenueIdMR = "MR";
        s.gRevenueIdMM = "MM";
        s.gRevenueIdOB = "WC";
        s.gRevenueIdNU = "NU";
        db::Database* connection = s.gCurrentUser->SqlConnection();
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        s.gPatientSearch = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
        s.gPatientSearch->InitConnection = connection;
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        s.gCodeSearch->Connection = connection;
        s.gSupplyList = suite::createObjectAs<suite::clsListDrugs>("prjListDrugs.clsListDrugs");
        s.gSupplyList->InitConnection(connection);
        s.gDrugStockCard = suite::createObjectAs<suite::clsDrug>("prjDrugDLL.clsDrug");
        s.gDrugStockCard->InitConnect(connection);
        lookup::installSuitePickList();
        enterSection("XRAY");
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate)"
                  " VALUES (1, 'E1001', ?)",
                  {db().serverNow()});
        ui_->clear();
    }

    // Tests call this again to change section. revenueId is a pointer to a session member, so the
    // id is read from the session at the call. The code must be one that sectionByCode knows, and
    // gPatientSearch must already exist.
    static void enterSection(const char* code)
    {
        const SectionInfo* sec = sectionByCode(QString::fromLatin1(code));
        auto& s = session();
        s.gSectionCode = QString::fromLatin1(sec->code);
        s.gSectionNumber = QString::fromLatin1(sec->number);
        s.gSectionDeptId = QString::fromLatin1(sec->deptId);
        s.gSectionTitle = QString::fromLatin1(sec->title);
        s.gSectionRevenueId = s.*sec->revenueId;
        s.gPatientSearch->RevenueID = s.gSectionRevenueId;
    }

    // Each comparison adds 1 or 0, so the sum is the number of times that form was opened.
    int modals(const QString& form) const
    {
        int n = 0;
        for (const auto& c : ui_->calls())
            n += c.kind == "modal" && c.text == form;
        return n;
    }

    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }

    // Gives lines such as "E1001|section|remarks" in the order of LogID, so tests can compare
    // sequence as well as content.
    QStringList updateLog()
    {
        QStringList lines;
        for (const db::Row& r : db().query("SELECT * FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID"))
            lines << r.text("UserID") + "|" + r.text("Section") + "|" + r.text("Remarks");
        return lines;
    }

    // Picks the first row of the generic picker.
    void pickFirstRow()
    {
        // This just registers the handler, so call it before the action that opens the picker.
        ui_->onModal("frmSearch", [](QWidget* form) {
            click(child<QPushButton>(form, "cmdSelect"));
            return static_cast<QDialog*>(form)->result();
        });
    }

    // The texts of one column of a grid, top to bottom.
    static QStringList column(QTableWidget* grid, int c)
    {
        // A cell without an item becomes an empty string, which keeps list positions equal to row
        // numbers.
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }

    // The cast is unchecked, so the form handed in must be a QDialog.
    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }
};

} // namespace talvir::test
