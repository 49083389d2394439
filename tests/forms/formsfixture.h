#pragma once
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/frmstructuredform.h"
#include "support/fixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

// What the structured forms' tests share: the demo department signed into
// a section as its sonologist, the demo's requests by hospital number, and
// form windows opened on a request and closed after each test.

namespace talvir::test {

// A section as the workstation's session names it.
struct DemoSection {
    const char *code, *number, *revenueId, *deptId;
};
inline constexpr DemoSection kUltrasound{"ULTRA", "3", "US", "13"};
inline constexpr DemoSection kObUltrasound{"OBULTRA", "6", "WC", "13"};
inline constexpr DemoSection kCtScan{"CTSCAN", "1", "CT", "23"};

// The demo department, logged in as the sonologist (E1005, doctor DR003, who
// may verify) in the fixture's section.
class DemoFormsFixture : public DbFixture {
  protected:
    explicit DemoFormsFixture(const DemoSection& section) : section_(section) {}

    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("sono", "demo"));
        auto& s = session();
        s.gUserCode = "E1005";
        s.gSectionCode = QLatin1String(section_.code);
        s.gSectionNumber = QLatin1String(section_.number);
        s.gSectionRevenueId = QLatin1String(section_.revenueId);
        s.gSectionDeptId = QLatin1String(section_.deptId);
        ui_->clear();
    }
    void TearDown() override
    {
        closeForms();
        DbFixture::TearDown();
    }
    // Every form window still open. A window deleted takes its own top-level
    // children (a list's popup) with it.
    static void closeForms()
    {
        QList<QPointer<forms::frmStructuredForm>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<forms::frmStructuredForm*>(w))
                windows << f;
        for (const QPointer<forms::frmStructuredForm>& w : windows)
            delete w.data();
    }

    static const forms::FormDescription& form(const char* name) { return *forms::describedForm(QLatin1String(name)); }
    QString requestOf(const char* hosp)
    {
        return db()
            .scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?", {hosp})
            .toString();
    }
    // The form's window on the request, loaded and shown.
    QPointer<forms::frmStructuredForm> open(const forms::FormDescription& f, const QString& request)
    {
        auto* w = new forms::frmStructuredForm(f);
        w->pubRequestnum = request;
        w->Form_Load();
        w->show();
        return w;
    }
    // Whether the window has closed (a closed window is deleted once the events run).
    static bool gone(const QPointer<forms::frmStructuredForm>& w)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }

    // The sonologist's open log-in row, which the action log appends to, and what it holds.
    void openLogInRow()
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks, LoginDate) VALUES"
                  " (90001, 'E1005', 'LogIn:', ?)",
                  {db().serverNow()});
    }
    QString actionLog()
    {
        return db()
            .scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = 'E1005' AND LogOutDate IS"
                    " NULL")
            .toString();
    }
    // The verifier's password dialog answered with the code and password given.
    void verifierTyped(const QString& code, const QString& password)
    {
        ui_->onModal("frmDeletePassword", [=](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), code);
            typeInto(child<QLineEdit>(form, "txtPassword"), password);
            pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
            return 0;
        });
    }
    // The verifier's password dialog answered as the sonologist, and the question after it with Yes.
    void verifierTyped()
    {
        verifierTyped(QStringLiteral("E1005"), QStringLiteral("demo"));
        ui_->answer(ui::Answer::Yes);
    }

  private:
    DemoSection section_;
};

} // namespace talvir::test
