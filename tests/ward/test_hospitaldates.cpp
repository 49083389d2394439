// The dates the admission and ward systems write (a billing date, an
// admission date, a birth date, a ward request's date) are read alike by
// every form and by the save, in whatever form such a system may write them
// into SQLite's text columns; PostgreSQL's columns are typed and take only
// real dates, so there the text forms are read by the server itself and a
// text that is no date cannot be stored at all.
#include "platform/base/age.h"
#include "queue_fixture.h"
#include "requests/inpatientgrid.h"
#include "support/testdb.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace talvir::test {
namespace {

bool onSqlite()
{
    return testBackend() == db::Backend::SQLite;
}

class HospitalDates : public QueueFixture {
  protected:
    // In-patient entry from the main window with NAVARRO found by his last name.
    std::unique_ptr<frmInPatient> navarroTyped()
    {
        auto f = std::make_unique<frmInPatient>();
        f->ensureLoaded();
        f->txtSname->setText("navarro");
        f->txtSname_Validate();
        return f;
    }

    const QString closed = "Cannot post charges. The patient's account has been already closed. Please contact "
                           "billing for further instructions.";
    const QString notSaved = "The request was not saved; nothing of it was written. ";
};

struct Written {
    const char* form;  // how the value is written, for the trace
    QString value;     // the billing date as the admission system wrote it
    QString named;     // what the clerk is told beyond the closed account ("" for a date)
    bool sqliteOnly;   // a text PostgreSQL's typed column refuses (its date
                       // style reads year first)
};

// An account billed today, its billing date written in each form an
// admission system may write: the typed road refuses it as the patient is
// found and again at Save when billing closed it since; the ward queue's
// Save refuses it; nothing is charged, the ward's request still waits, and a
// value that is no date is refused with the value named.
TEST_F(HospitalDates, ABillingDateInEachFormTheHospitalWritesClosesTheAccount)
{
    const QDateTime now = db().serverNow();
    const int offset = now.offsetFromUtc();
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(qAbs(offset) / 3600, 2, 10, QChar(u'0'))
                             .arg(qAbs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
    const Written forms[] = {
        {"ISO with seconds", now.toString("yyyy-MM-dd hh:mm:ss"), "", false},
        {"ISO without seconds", now.toString("yyyy-MM-dd hh:mm"), "", false},
        {"ISO with T and a zone", now.toString("yyyy-MM-ddThh:mm:ss") + zone, "", false},
        {"MM/dd/yyyy", now.toString("MM/dd/yyyy"), "", true},
        {"MM/dd/yyyy hh:mm", now.toString("MM/dd/yyyy hh:mm"), "", true},
        {"MM/dd/yyyy hh:mm AP", now.toString("MM/dd/yyyy hh:mm AP"), "", true},
        {"no date", "billed 16 Dec",
         " The billing date on the account, \"billed 16 Dec\", is not a date the program can read.", true},
        // Values a server's timestamp holds that are no calendar date the
        // program reads; SQLite keeps them as the same text.
        {"infinity", "infinity",
         " The billing date on the account, \"infinity\", is not a date the program can read.", false},
        {"-infinity", "-infinity",
         " The billing date on the account, \"-infinity\", is not a date the program can read.", false},
        {"a year past 9999", "10000-01-01 00:00:00",
         " The billing date on the account, \"10000-01-01 00:00:00\", is not a date the program can read.", false},
        {"a date BC", "2020-01-01 00:00:00 BC",
         " The billing date on the account, \"2020-01-01 00:00:00 BC\", is not a date the program can read.",
         false},
    };
    for (const Written& w : forms) {
        SCOPED_TRACE(w.form);
        if (w.sqliteOnly && !onSqlite())
            continue;
        const QString refused = closed + w.named;
        const qint64 charged = charges("260002");
        {
            SCOPED_TRACE("typed, billed before the patient is found");
            billed(w.value);
            ui_->clear();
            auto f = navarroTyped();
            EXPECT_EQ(ui_->messages(), QStringList{refused});
            EXPECT_EQ(f->result(), QDialog::Rejected);
        }
        {
            SCOPED_TRACE("typed, billed while the form is open");
            billed(QVariant());
            auto f = navarroTyped();
            ASSERT_EQ(f->txtAdmNo->text(), "260002");
            f->enterText(1, requests::ColCode, "XR001");
            billed(w.value);
            ui_->clear();
            click(f->cmdSave);
            EXPECT_EQ(ui_->messages(), QStringList{notSaved + refused});
            EXPECT_NE(f->result(), QDialog::Accepted);
        }
        {
            SCOPED_TRACE("the ward queue, billed while its form is open");
            billed(QVariant());
            EXPECT_EQ(savedFromTheQueue("XR260102", [&] { billed(w.value); }), QStringList{notSaved + refused});
            EXPECT_EQ(waiting("XR260102"), 1);
        }
        EXPECT_EQ(charges("260002"), charged);
    }
}

// A birth date and an admission date written as the program shows dates are
// read: the typed form shows them and the age, and so does the ward queue
// and the form it opens. One that is no date is shown as written, with no
// age, never as a blank.
TEST_F(HospitalDates, BirthAndAdmissionDatesAreReadInTheProgramsOwnFormAndShownAsWrittenOtherwise)
{
    const QDate today = db().serverNow().date();
    const QString admitted = today.addDays(-1).toString("MM/dd/yyyy");
    const QString admittedIso = today.addDays(-1).toString("yyyy-MM-dd 08:15");
    const QString age = QString::number(ageInYears(QDate(1965, 3, 2), today));
    struct Case {
        const char* birth;
        QString adm, shownBirth, shownAdm, shownAge;
        bool sqliteOnly;
    };
    const Case cases[] = {
        {"1965-03-02", admittedIso, "03/02/1965", admitted, age, false},
        {"03/02/1965", admitted, "03/02/1965", admitted, age, true},
        {"unknown, about 60", "see the ward's logbook", "unknown, about 60", "see the ward's logbook", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birth);
        if (c.sqliteOnly && !onSqlite())
            continue;
        db().exec("UPDATE PATIENT_DATA..tbMaster SET BirthDate = ? WHERE HospNum = 'H000005'", {c.birth});
        db().exec("UPDATE PATIENT_DATA..tbPatient SET AdmDate = ? WHERE IdNum = '260002'", {c.adm});

        auto f = navarroTyped();
        ASSERT_EQ(f->txtAdmNo->text(), "260002");
        EXPECT_EQ(f->txtBirth->text(), c.shownBirth);
        EXPECT_EQ(f->txtAge->text(), c.shownAge);
        EXPECT_EQ(f->txtAdmDate->text(), c.shownAdm);

        auto queued = queue();
        const int row = rowOf(*queued, "XR260102");
        ASSERT_GE(row, 0);
        queued->chooseRow(row);
        EXPECT_EQ(queued->currentRequest()->cell(ward::ColAge), c.shownAge);
        EXPECT_EQ(queued->currentRequest()->cell(ward::ColBirthDate), c.shownBirth);
        QString birth, adm, shownAge;
        ui_->onModal("frmInPatient", [&](QWidget* w) {
            auto* e = static_cast<frmInPatient*>(w);
            birth = e->txtBirth->text();
            adm = e->txtAdmDate->text();
            shownAge = e->txtAge->text();
            return int(QDialog::Rejected);
        });
        queued->cmdProcess_Click();
        EXPECT_EQ(birth, c.shownBirth);
        EXPECT_EQ(adm, c.shownAdm);
        EXPECT_EQ(shownAge, c.shownAge);
    }
}

// The ward's requests are listed oldest first by the date each was
// requested, however it was written; one that is no date comes last.
TEST_F(HospitalDates, TheWardQueueListsRequestsByTheDateRequestedHoweverItWasWritten)
{
    const QDate yesterday = db().serverNow().date().addDays(-1);
    const QString day = yesterday.toString("MM/dd/yyyy"), isoDay = yesterday.toString("yyyy-MM-dd");
    // PostgreSQL's typed column takes the year-first forms only.
    const bool sqlite = onSqlite();
    const std::pair<const char*, QString> written[] = {
        {"XR260101", sqlite ? day + " 21:35" : isoDay + " 21:35"},
        {"XR260102", isoDay + " 21:30"},
        {"XR260103", sqlite ? day + " 09:40 PM" : isoDay + "T21:40:00"},
    };
    for (const auto& [request, at] : written)
        db().exec("UPDATE STATION..tbNurseCommunicationFile SET RequestDate = ? WHERE RequestNum = ?", {at, request});
    QStringList expected{"XR260102", "XR260101", "XR260103", "XR260104", "XR260105"};
    if (sqlite) {
        db().exec("UPDATE STATION..tbNurseCommunicationFile SET RequestDate = 'after rounds'"
                  " WHERE RequestNum = 'XR260104'");
        expected = QStringList{"XR260102", "XR260101", "XR260103", "XR260105", "XR260104"};
    }
    auto queued = queue();
    QStringList ours;
    for (const QString& n : shown(*queued))
        if (expected.contains(n))
            ours << n;
    EXPECT_EQ(ours, expected);
    // The panel shows the day a request was made; one that is no date as
    // written, whole (never cut to a date's ten characters).
    queued->chooseRow(rowOf(*queued, "XR260102"));
    EXPECT_EQ(queued->txtRequestDate->text(), day);
    if (sqlite) {
        queued->chooseRow(rowOf(*queued, "XR260104"));
        EXPECT_EQ(queued->txtRequestDate->text(), "after rounds");
    }
}

// Pictures for a person to look at, taken only when TALVIR_SCREENSHOT_DIR
// names a folder (run under a real display, on SQLite, whose columns keep
// what the admission system wrote): the typed form with a birth date shown
// as written, and the real message box refusing a billing date that is no
// date.
TEST_F(HospitalDates, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty() || !onSqlite())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR (SQLite) to take the screenshots";
    db().exec("UPDATE PATIENT_DATA..tbMaster SET BirthDate = 'unknown, about 60' WHERE HospNum = 'H000005'");
    db().exec("UPDATE PATIENT_DATA..tbPatient SET AdmDate = '12/11/2026 21:35' WHERE IdNum = '260002'");
    {
        auto f = navarroTyped();
        f->show();
        settleForGrab();
        f->grab().save(dir + "/dates-typed-form.png");
    }
    billed("billed 16 Dec");
    ui::setUi(nullptr); // the program's own message boxes
    bool shot = false;
    std::function<void()> grabBox = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            settleForGrab();
            box->grab().save(dir + "/dates-closed-account.png");
            shot = true;
            box->done(QMessageBox::Ok);
            return;
        }
        QTimer::singleShot(50, grabBox);
    };
    QTimer::singleShot(50, grabBox);
    auto f = navarroTyped();
    ui::setUi(ui_.get());
    EXPECT_TRUE(shot);
}

} // namespace
} // namespace talvir::test
