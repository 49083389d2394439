#pragma once
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/reports/definition.h"
#include "platform/reports/report.h"
#include "server/bootstrap.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace talvir::reports::testing {

// A department database of the current schema with a few rows the test
// makes, and the report files as they stand beside the program.
class ReportTest : public talvir::test::DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum) "
                  "VALUES ('XR', 'X-RAY SECTION', 'R', '1'), ('US', 'ULTRASOUND SECTION', 'R', '1')");
    }

    // A logged-in user: the runner reads through the user's connection.
    void logIn()
    {
        givenEmployee("E1", "clerk", "pw", {11});
        ASSERT_TRUE(DbFixture::logIn("clerk", "pw"));
    }

    void addPatient(const QString& hospNum, const QString& last, const QString& first, const QString& middle)
    {
        db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)",
                  {hospNum, last, first, middle});
    }

    void addCharge(const QString& requestNum, const QString& slip, const QString& revenue, const QString& hospNum,
                   const QString& item, const QString& exam, double amount)
    {
        db().exec(
            "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, ItemID, Exam,"
            " RequestDate, ChargeSlipNum, Amount) VALUES (?, ?, ?, '260001', ?, ?, ?, ?, ?)",
            {requestNum, revenue, hospNum, item, exam, QDateTime(QDate(2026, 3, 15), QTime(9, 30)), slip, amount});
        // The slip's line, as the request-entry saves write it, with its saver.
        db().exec(
            "INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
            " Description, Quantity, Amount, RequestNum, ChargeDate, UserID)"
            " VALUES (?, ?, ?, '260001', ?, ?, ?, 1, ?, ?, ?, 'E9001')",
            {slip, revenue, revenue, hospNum, item, exam, amount, requestNum,
             QDateTime(QDate(2026, 3, 15), QTime(9, 30))});
    }

    static QString programDir() { return QCoreApplication::applicationDirPath(); }
    static QString reportPath(const QString& name) { return programDir() + QStringLiteral("/Reports/") + name; }

    // A definition written by the test into a file of its own.
    QString writeDefinition(const QString& name, const QByteArray& xml)
    {
        const QString path = dir.path() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        return path;
    }

    // The text a PDF reader extracts, in reading layout.
    static QString pdfText(const QString& pdf)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir;
};

} // namespace talvir::reports::testing
