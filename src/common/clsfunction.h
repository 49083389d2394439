#pragma once
#include <QString>
#include <functional>

namespace talvir {

// Shared utility class. Exactly two instances exist: gFunction (every call of
// the user action log) and gFunctionAlt (the patient look-up fields).
class clsFunction {
  public:
    // Appends a phrase to the remarks of the employee's open log-in row. It
    // never disturbs the user's work: failures are swallowed.
    void Update_LogFile(const QString& employeeCode, const QString& phrase);

    // --- One patient found by the previous-patient look-up ---------------
    // Looks the patient up directly in the current section; when nothing
    // comes back, shows the previous-patient list with the same text and
    // looks up the admission number chosen there, until a patient is found
    // (true: the fields below hold it) or the list is cancelled (false). With
    // several matches the first wins. Database errors reach the caller.
    bool GetPatient(const QString& patientType, const QString& searchText);
    QString AccountNum, HospNum, IdNum, RoomID, FullName, LastName, FirstName, MiddleName, RequestDoctor, Age;

    // The list GetPatient falls back on: shown modally for a patient type, an
    // option and the search text, it answers the chosen admission number, or
    // empty text when the user cancelled. The patient look-up installs it at
    // start-up; until then GetPatient says that the list is not available.
    using PreviousPatientList =
        std::function<QString(const QString& patientType, int option, const QString& searchText)>;
    static void setPreviousPatientList(PreviousPatientList list);

    // The room class (rate letter) of an admission or out-patient number,
    // also kept in SRoomClass; without a row the result is empty and
    // SRoomClass keeps its value.
    QString GetRoomClass(const QString& idNum);
    QString SRoomClass() const { return sRoomClass_; }
    // The room class of a room; empty when the room is unknown.
    QString getRoomClassID(const QString& roomId);

    // The professional fee of an exam of the "HS" exam master for a rate class
    // ("A" to "E"; any other class takes class A), 0 without a row. Any other
    // revenue id throws.
    double ReaderRate(const QString& revenueId, const QString& examId, const QString& rateClass);

    // The inventory type of a stock location; empty when unknown.
    QString Get_InventoryType(const QString& locationId);

    // Whether the request's result is being typed by the given user: the
    // user's code when it is, "N" when it is not. Throws for a section
    // without a request table.
    QString isRequestOngoing(const QString& requestNum, const QString& hospNum, const QString& revenueId,
                             const QString& userCode);
    // Marks the request as being typed by the user when the code is the
    // logged-in user's, and clears the mark for any other code.
    void UpdateRequestAsOngoingResult(const QString& requestNum, const QString& hospNum, const QString& revenueId,
                                      const QString& userCode);

    // Thirteen values of a cardiology request item, the sixth and seventh
    // numbers; a failure is shown ("ERROR : ...") and the call returns.
    void SaveRequestItems(const QString& v1, const QString& v2, const QString& v3, const QString& v4, const QString& v5,
                          double v6, double v7, const QString& v8, const QString& v9, const QString& v10,
                          const QString& v11, const QString& v12, const QString& v13);

    // A stock-card line of a pharmacy or central-supply request, posted as an
    // issue of kind "CS" with the request's revenue id and number.
    void Save_StockPharmaCSRItem(const QString& hospNum, const QString& idNum, const QString& item,
                                 const QString& refNum, double quantity, double amount, const QString& requester,
                                 const QString& location, const QString& room, const QString& requestNum,
                                 const QString& revenueId);

  private:
    QString sRoomClass_;
};

clsFunction& gFunction();
clsFunction& gFunctionAlt();

} // namespace talvir
