#pragma once

// The rights of the rights catalogue that open the screens which charge,
// assess and bill: the procedures those screens write through declare them
// (see db::Need).

namespace talvir::server {

constexpr int kRightAssessment = 1;        // cash assessment, the cashier's paid-items list
constexpr int kRightOutPatient = 2;        // out-patient entry and the cash list
constexpr int kRightInPatient = 3;         // in-patient entry
constexpr int kRightCancellation = 15;     // request cancellation
constexpr int kRightWalkInMaster = 18;     // the walk-in master file
constexpr int kRightPendingRequests = 25;  // the ward request queue, which opens either entry
constexpr int kRightReceivable = 28;       // receivable entry
constexpr int kRightAssessmentStatus = 29; // the assessment status list and its revoke
constexpr int kRightScheduling = 32;       // the scheduling board, which opens either entry
constexpr int kRightResultEntry = 4;       // the worklist, which opens result entry
constexpr int kRightResultCommands = 37;   // result entry's result commands

} // namespace talvir::server
