#pragma once
#include "lookups/doctorlookups.h"
#include "tracking_fixture.h"
#include <QDateEdit>
#include <algorithm>
#include <vector>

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

    // `count` items over the four weeks from the day, four at each time
    // (ties on the board's date), their request numbers running against the
    // order they were written in. The last `lastCt` items in the board's
    // order are CT scans of NAVARRO (H000005, admission 260002), the others
    // X-rays of three other patients. Answers the request numbers in the
    // board's order.
    QStringList givenMonth(int count, int lastCt = 0)
    {
        static const char* const patients[][2] = {{"H000001", "260001"}, {"H000002", "O260001"},
                                                  {"H000003", "O260002"}};
        std::vector<std::pair<QDateTime, QString>> items;
        for (int i = 0; i < count; ++i) {
            const int group = i / 4;
            items.emplace_back(QDateTime(day().addDays(group % 28), QTime(9 + group / 28, 0)),
                               QStringLiteral("TP%1").arg(count - 1 - i, 5, 10, QChar(u'0')));
        }
        std::vector<std::pair<QDateTime, QString>> order = items;
        std::sort(order.begin(), order.end());
        QStringList numbers;
        for (const auto& item : order)
            numbers << item.second;
        for (const auto& [at, number] : items) {
            const int place = int(numbers.indexOf(number));
            const bool ct = place >= count - lastCt;
            const char* const* patient = ct ? nullptr : patients[place % 3];
            db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
                      " ItemID, Exam, RequestDate, DoctorID, RoomID, Status, swfin)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'DR005', 'OPD', 'X', 'X')",
                      {number, ct ? "CT" : "XR", ct ? "H000005" : patient[0], ct ? "260002" : patient[1],
                       QStringLiteral("C8%1").arg(number.mid(2)), ct ? "CT001" : "XR001",
                       ct ? "CT BRAIN PLAIN" : "CHEST PA", at});
        }
        return numbers;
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
