#pragma once
#include "../common/sectionrevenues.h"
#include "common/sections.h"
#include "common/session.h"
#include "requests/inpatientsave.h"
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
        DbFixture::SetUp();
        loadDemo();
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

    // Workstations saving at once, each on a connection of its own: save(d, w)
    // runs `saves` times on workstation w, again while another one holds the
    // database.
    void atOnce(int workstations, int saves, const std::function<void(db::Database&, int)>& save)
    {
        std::vector<QThread*> threads;
        for (int w = 0; w < workstations; ++w)
            threads.push_back(QThread::create([&, w] {
                auto d = db::Database::open(config_);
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
