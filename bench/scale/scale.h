#pragma once
// The ten-year department: what fills it and what the program runs on it.
//
// A topic (a subsystem, a screen) adds its rows to the fill and its look-ups,
// lists, polls and saves to the timed operations; see bench/README.md.
#include "native.h"
#include "platform/db/database.h"
#include <functional>
#include <vector>

namespace talvir::resultentry {
struct OpenedRequest;
struct ResultValues;
} // namespace talvir::resultentry

namespace talvir::requests {
struct EntryLine;
}

namespace talvir::bench {

// The fill's size: a department of ten years, or with TALVIR_BENCH_SIZE=tiny
// a hundredth of it, for a check that every operation runs to its end (CI;
// no figure of it is judged). `sized` scales a count of the ten years' rows.
bool tinyFill();
qint64 sized(qint64 tenYearsCount);

// The sizes of a department that kept ten years of data.
namespace tenYears {
inline const qint64 requests = sized(2'000'000); // each with its result
inline const qint64 patients = sized(300'000);
inline const qint64 loginRows = sized(300'000);
inline const qint64 doctors = sized(200'000);
inline const qint64 revenueCodes = sized(200'000);
inline const qint64 exams = sized(200'000);
} // namespace tenYears

// A month's report is held to 500 ms and twice its bare statement; a year's,
// which no one waits on at the counter, to twice its bare statement only. A
// start-up, to one second at p95 from the program's start to its log-in
// dialog: its statements run on connections of their own.
enum class Kind { LookUp, List, Poll, Save, Report, YearReport, StartUp };
const char* kindName(Kind kind);

struct Operation {
    QString name;
    Kind kind;
    // What the program runs, through the layer. `i` counts the runs, so that
    // keys can vary from run to run.
    std::function<void(db::Database&, int i)> program;
    // The same fetch as the bare indexed statement(s) on a native connection.
    std::function<void(Native&, int i)> native;
    // What a run needs done first and is not part of the operation's time
    // (a save's verifier proving himself on the panel, timed as a look-up
    // of its own); optional.
    std::function<void(db::Database&, int i)> untimed = {};
};

struct Topic {
    QString name;
    // Adds the topic's rows to a migrated department holding the demo rows.
    // Changing what a fill writes: raise `version`, so cached fills are redone.
    std::function<void(db::Database&, Native&)> fill;
    int version = 1;
    std::vector<Operation> operations;
    // What the topic's runs need that the fill does not keep, set up before
    // them and taken back after (optional).
    std::function<void(db::Database&, Native&)> before = {}, after = {};
};

// Every topic, in fill order.
const std::vector<Topic>& topics();

// The tables the fill makes large: a plan that reads one of them whole is a
// fault (the plan test checks every look-up and list against this list).
const QStringList& largeTables();

// A key that differs from run to run, spread over a table of `size` rows.
qint64 spread(int i, qint64 size);

// The key of a row that a bare save adds: unique to this run of the
// benchmark, so that a run on a kept fill never meets an earlier run's rows.
QString runKey(const char* prefix, int i);

// Keys the fills and operations share: run i's patient, request, doctor...
QString patientNum(qint64 i);
QString requestNum(qint64 i);
QString doctorId(qint64 i);
QString revenueId(qint64 i);
const QStringList& sectionIds();
// The results table of a section of the fill, by its revenue id.
QString resultTableOf(const QString& sectionId);

// The values a result window saves for the opened X-ray request (run i's
// text), as the form fills them (topic_resultentry.cpp).
resultentry::ResultValues resultDraftOf(const resultentry::OpenedRequest& o, int i);

// The bare writes of a request-entry save of X-ray exams on one slip, inside
// the caller's write transaction: the slip counter, the exams' request,
// section and charge rows (request numbers `requestKey`-line) and the
// business log's record.
void bareSlipWrites(Native& n, const QString& requestKey, const QString& hospNo, const QString& admNo,
                    const QString& doctorId, const std::vector<requests::EntryLine>& lines, const char* logRemark);

// The bare read of a save's judge of an admission's account: the admission's
// billing and late charges and its sections' flags, inside the caller's write
// transaction, locked against a bill being written on PostgreSQL.
void bareAccountJudged(Native& n, const QString& visit);

// The request-entry saves' session (the X-ray section alone) and their lines:
// three X-ray exams of the core fill, varying with the run.
void enterXraySection();
std::vector<requests::EntryLine> threeXrayExams(int i);

// The admission the in-patient save charges on its run `i`; with
// saveOnOneAdmission(true) every run's is the first run's, so that
// workstations saving at once meet on one account (the concurrency run's
// `--one-admission`, with a bill written on it beside them).
QString inPatientSaveAdmission(int i);
void saveOnOneAdmission(bool one);

// The topics' own registration functions (one line each in scale.cpp).
Topic coreTopic();
Topic usersTopic();
Topic noticesTopic();
Topic lookupsTopic();
Topic filmsTopic();
Topic resultsTopic();
Topic outPatientTopic();
Topic worklistTopic();
Topic inPatientTopic();
Topic patientsTopic();
Topic walkInTopic();
Topic resultEntryTopic();
Topic assessmentTopic();
Topic ledgerTopic();
Topic formsTopic();
Topic formsNewerTopic();
Topic dischargeTopic();
Topic cashierTopic();
Topic wardTopic();
Topic ordersTopic();
Topic siteResultTopic();
Topic retrieveTopic();
Topic setupTopic();
Topic scheduleTopic();
Topic cancelTopic();
Topic boardTopic();
Topic receivableTopic();
Topic nuclearTopic();
Topic inquiryTopic();
Topic reportsTopic();
Topic formStoresTopic();
Topic admittedPeakTopic();
Topic turnaroundTopic();
Topic historiesTopic();
Topic startUpTopic();
Topic saveMarksTopic();

} // namespace talvir::bench
