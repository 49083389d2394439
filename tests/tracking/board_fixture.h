#pragma once
#include "lookups/doctorlookups.h"
#include "tracking_fixture.h"
#include <QDateEdit>

namespace talvir::test {

// The request follow-up's fixture with the doctors' code search, and request
// items of one day (2 November 2026) that only the tests write.
class BoardFixture : public TrackingFixture {
  protected:
    void SetUp() override
    {
        TrackingFixture::SetUp();
        auto& s = session();
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        s.gUnifiedSections = false;
        s.gFromPendingRequest = "0";
    }

    static QDate day() { return QDate(2026, 11, 2); }

    struct Item {
        const char *requestNum, *revenueId, *hospNum, *idNum, *refNum, *itemId, *exam;
        const char* status;      // the request's Status
        bool verified, released; // a verification date, the release mark
        const char* swfin;
        int minute;
    };
    // A request item of the day, in the all-sections table and its section's own.
    void givenItem(const Item& i)
    {
        const QDateTime at(day(), QTime(8, i.minute));
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
                  " ChargeSlipNum, ItemID, Exam, RequestDate, DoctorID, RoomID, Status, VerifyDate, isReleased, swfin)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'DR005', 'OPD', ?, ?, ?, ?)",
                  {i.requestNum, i.revenueId, i.hospNum, i.idNum, i.refNum, i.refNum, i.itemId, i.exam, at, i.status,
                   i.verified ? QVariant(at.addSecs(3600)) : QVariant(QMetaType(QMetaType::QDateTime)),
                   i.released ? "1" : "0", i.swfin});
        const QString table = QLatin1String(i.revenueId) == u"CT" ? "RADIOLOGY..tbCTRequest"
                                                                 : "RADIOLOGY..tbXRRequest";
        db().exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum,"
                                 " RequestDate, swfin) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(table),
                  {i.requestNum, i.refNum, i.itemId, i.exam, i.hospNum, i.idNum, at, i.swfin});
    }

    // The day's items of both sections in every state.
    void givenDay()
    {
        const Item items[] = {
            {"TB0001", "XR", "H000001", "260001", "C9001X", "XR001", "CHEST PA", "X", false, false, "X", 1},
            {"TB0002", "XR", "H000002", "O260001", "C9002X", "XR004", "LUMBOSACRAL APL", "Y", false, false, "Y", 2},
            {"TB0003", "XR", "H000005", "260002", "C9003X", "XR002", "CHEST PA/LATERAL", "V", true, false, "Y", 3},
            {"TB0004", "XR", "H000001", "260001", "C9004X", "XR005", "ABDOMEN", "V", true, true, "Y", 4},
            {"TB0005", "XR", "H000002", "O260001", "C9005X", "XR001", "CHEST PA", "X", false, false, "C", 5},
            {"TB0006", "XR", "H000003", "O260002", "OR77001", "XR004", "LUMBOSACRAL APL", "X", false, false, "X", 6},
            {"TB0007", "CT", "H000005", "260002", "C9007S", "CT001", "CT BRAIN PLAIN", "X", false, false, "X", 7},
        };
        for (const Item& i : items)
            givenItem(i);
    }
};

} // namespace talvir::test
