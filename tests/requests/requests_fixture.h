#pragma once
#include "../common/sectionrevenues.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/base/clock.h"
#include "lookups/storedprocs.h"
#include "platform/db/procedures.h"
#include "requests/inpatientsave.h"
#include "requests/pricing.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QThread>
#include <functional>

namespace talvir::test {

// The demo department with the X-ray clerk logged in, the X-ray section
// chosen and the suite's stock card connected.
class RequestsFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("xray", "demo"));
        givenSectionRevenues();
        auto& s = session();
        s.gUserCode = "E1002";
        chooseSection("XRAY");
        s.gDrugStockCard = std::make_shared<suite::clsDrug>();
        s.gDrugStockCard->InitConnect(&userDb());
    }

    static void chooseSection(const char* code)
    {
        auto& s = session();
        const SectionInfo* sec = sectionByCode(QLatin1String(code));
        s.gSectionCode = QLatin1String(sec->code);
        s.gSectionNumber = QLatin1String(sec->number);
        s.gSectionDeptId = QLatin1String(sec->deptId);
        s.gSectionRevenueId = s.*sec->revenueId;
    }

    db::Database& user() { return userDb(); }

    // The receivable screen opens for its right (28) and the suite's letter A
    // or S of the account: the X-ray clerk is given the letter S.
    void givenTheClerkPostsReceivables()
    {
        db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = 'S' WHERE EmployeeID = 'E1002'");
    }

    // Workstations saving at once, each on a connection of its own where the
    // X-ray clerk is logged in: save(d, w) runs `saves` times on workstation
    // w, again while another one holds the database.
    void atOnce(int workstations, int saves, const std::function<void(db::Database&, int)>& save)
    {
        std::vector<QThread*> threads;
        // Each workstation acts as the user logged in here.
        const QString actor = userDb().actingUser();
        for (int w = 0; w < workstations; ++w)
            threads.push_back(QThread::create([&, w] {
                auto d = connectAs(actor);
                for (int i = 0; i < saves; ++i)
                    for (;;) {
                        try {
                            save(*d, w);
                            break;
                        } catch (const db::BusyError&) {
                            // another workstation held the database: save again
                        } catch (const std::exception& ex) {
                            ADD_FAILURE() << ex.what();
                            return;
                        }
                    }
            }));
        for (QThread* t : threads)
            t->start();
        for (QThread* t : threads) {
            t->wait();
            delete t;
        }
    }

    qint64 count(const QString& sql, const QVariantList& args = {}) { return db().scalar(sql, args).toLongLong(); }

    // The request counter's last number.
    qint64 requestCounter()
    {
        return count("SELECT Value FROM RADIOLOGY..tbCounters"
                     " WHERE CounterName = 'RADIOLOGY.tbRadiologyRequests.RequestNum'");
    }

    // Saves an entry with the exams of a section written together, and again
    // with each exam written in turn by the one-exam procedures (the
    // out-patient's reading its exam's name itself). Each save is undone
    // once read, so both draw the same numbers at the same (fixed) time.
    // The rows under the save's slips (table by table in the order written,
    // without the tables' own row numbers) must be the same, `exams` requests
    // among them and the slips' lines in the order of `charged`, their items
    // ("XR001 DR006"); nothing of the counters is left consumed.
    void expectExamsWrittenTogetherAsInTurn(const char* what, int exams, const char* charged,
                                            const std::function<requests::SaveOutcome(db::Database&)>& save)
    {
        const FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(9, 30)));
        const qint64 requests = requestCounter();
        auto rowsOf = [&] {
            // Undone whole: the save's own transaction is a level inside,
            // so this one declares the other systems' rows it takes (none
            // is held by another meanwhile).
            db::RowsFirst others;
            others.tables = db::otherSystemsTables();
            db::Transaction undone(user(), db::Writers::OneAtATime, db::Failures::Recoverable, others);
            // A cash request's sections share its receipt.
            QStringList slips;
            for (const requests::SavedSlip& saved : save(user()).slips)
                if (!slips.contains(saved.slip))
                    slips << saved.slip;
            QStringList out;
            for (const char* table :
                 {"RADIOLOGY..tbRadiologyRequests|ChargeSlipNum|RequestNum", "RADIOLOGY..tbXRRequest|RefNum|RequestNum",
                  "RADIOLOGY..tbCTRequest|RefNum|RequestNum", "RADIOLOGY..tbULRequest|RefNum|RequestNum",
                  "RADIOLOGY..tbRadioCharge|RefNum|ChargeID", "RADIOLOGY..tbRadioDoctorFee|RefNum|FeeID",
                  "RADIOLOGY..tbRadioDiscountSaved|RefNum|SavedID"}) {
                const QStringList t = QString::fromLatin1(table).split(u'|');
                for (const QString& slip : slips)
                    for (const db::Row& r :
                         user().query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3").arg(t[0], t[1], t[2]),
                                      {slip})) {
                        QStringList values{t[0]};
                        for (const QString& column : r.columnNames())
                            if (column.compare(t[2], Qt::CaseInsensitive) != 0 || t[2] == u"RequestNum")
                                values << column.toLower() + u'=' + r.text(column);
                        out << values.join(u'|');
                    }
            }
            return out;
        };
        const QStringList together = rowsOf();
        const char* const batches[][2] = {{"RADIOLOGY..spRadio_SaveInCharges", "RADIOLOGY..spRadio_SaveInCharge"},
                                          {"RADIOLOGY..spRadio_SaveOutCharges", "RADIOLOGY..spRadio_SaveOutCharge"}};
        std::vector<db::Procedure> kept;
        std::vector<db::Need> needs;
        for (const auto& [batch, single] : batches) {
            kept.push_back(*db::Procedures::find(QLatin1String(batch)));
            needs.push_back(db::Procedures::need(QLatin1String(batch)));
            const QString one = QLatin1String(single);
            db::Procedures::addRowLocked(QLatin1String(batch), needs.back(), [one](db::Database& d, const db::ProcArgs& a) {
                // A slip left to the write ("*") is the section's next, drawn once.
                const int slipAt = one.endsWith(u"OutCharge") ? 8 : 10;
                QString drawn;
                std::vector<QVariantList> written;
                for (const QVariant& exam : a.values()) {
                    QVariantList values = exam.toList();
                    // The discount of the slip drawn here, as the save
                    // writes a slip's discount after its exams.
                    if (values.value(0).toString() == u"DISCOUNT") {
                        values = values.mid(1);
                        values[4] = drawn;
                        d.call("RADIOLOGY..spRadio_SaveDiscount", values);
                        continue;
                    }
                    if (one.endsWith(u"OutCharge"))
                        values[34] = QString(); // the exam's name, read by the procedure itself
                    if (values[slipAt].toString() == u"*") {
                        if (drawn.isEmpty())
                            for (const SectionInfo& sec : sections())
                                if (values[0].toString() == QLatin1String(sec.number))
                                    drawn = QStringLiteral("C%1%2")
                                                .arg(StoredProcs::DrawSlipCounter(d, sec))
                                                .arg(QLatin1String(sec.slipLetter));
                        values[slipAt] = drawn;
                    }
                    const db::Result r = d.call(one, values);
                    written.push_back({r.first().text("RequestNum"), values[slipAt]});
                }
                return db::Result::make({"RequestNum", "Slip"}, written);
            });
        }
        const QStringList inTurn = rowsOf();
        for (size_t i = 0; i < kept.size(); ++i)
            db::Procedures::addRowLocked(QLatin1String(batches[i][0]), needs[i], kept[i]);

        QStringList items;
        for (const QString& row : together)
            if (row.startsWith(u"RADIOLOGY..tbRadioCharge|"))
                items << row.section(QStringLiteral("|itemid="), 1).section(u'|', 0, 0);
        EXPECT_EQ(together.filter(QRegularExpression("^RADIOLOGY..tbRadiologyRequests\\|")).size(), exams) << what;
        EXPECT_EQ(items.join(u' '), QString::fromLatin1(charged)) << what;
        EXPECT_EQ(together, inTurn) << what;
        EXPECT_EQ(requestCounter(), requests) << what;
    }

    // The next number of a section's slip counter.
    qint64 slipCounter(const char* code)
    {
        const SectionInfo* sec = sectionByCode(QLatin1String(code));
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM %2")
                        .arg(QLatin1String(sec->slipCounterColumn), QLatin1String(sec->slipCounterTable)))
            .toLongLong();
    }

    static requests::EntryLine line(int row, const char* dept, const char* code, const char* exam, const char* quantity,
                                    const char* amount, const char* classification = "A")
    {
        requests::EntryLine l;
        l.row = row;
        l.dept = QLatin1String(dept);
        l.code = QLatin1String(code);
        l.exam = QLatin1String(exam);
        l.quantity = QLatin1String(quantity);
        l.amount = QLatin1String(amount);
        // Priced as the grid prices it: the amount per piece. A test of a
        // mark-up, or of a line whose amount is not its price (0, or beyond
        // what a charge holds), sets its own.
        if (pricing::isValidAmount(l.amount))
            l.price = pricing::priceOfAmount(l.amount, pricing::storedQuantity(l.quantity) ? l.quantity : QString())
                          .toString();
        l.classification = QLatin1String(classification);
        return l;
    }

    // The admitted demo patient SANTOS, JUAN.
    static requests::InPatientEntry santos()
    {
        requests::InPatientEntry e;
        e.admNo = "260001";
        e.hospNo = "H000001";
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        e.roomNo = "301-A";
        e.lastName = "SANTOS";
        e.firstName = "JUAN";
        e.middleName = "PEREZ";
        e.clinical.reason = "Cough for two weeks";
        e.clinical.surgical = "NONE";
        return e;
    }
};

} // namespace talvir::test
