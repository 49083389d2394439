#pragma once
#include <QString>

namespace talvir {

// One exam of the current section as the exam master holds it, with two
// questions about any exam: is it fixed-rate, and which result format it uses.
// Every query runs on the current user's connection at the time of the call;
// database errors reach the caller.
class clsLoadExam {
  public:
    // Loads the exam of the current section with this id. Without a match only
    // Found changes; the other members keep the last exam found.
    void LoadExam(const QString& examId);
    // Kept for the caller only; no query reads it.
    void setRevenueID(const QString& revenueId) { revenueId_ = revenueId; }

    QString ExamID() const { return examId_; }
    QString Exam() const { return exam_; }
    QString SectionID() const { return sectionId_; }
    QString Section() const { return section_; }
    double RateA() const { return rates_[0]; }
    double RateB() const { return rates_[1]; }
    double RateC() const { return rates_[2]; }
    double RateD() const { return rates_[3]; }
    double RateE() const { return rates_[4]; }
    QString Status() const { return status_; }
    QString ReportGroup() const { return reportGroup_; }
    QString ReportGroupName() const { return reportGroupName_; }
    bool Found() const { return found_; }
    QString Classification() const { return classification_; }
    bool FixRate() const { return fixRate_; }

    // Whether an exam of a section takes no mark-ups. An exam whose flag is
    // anything but "N", or that is not in its section's master, is fixed-rate.
    // Billing-list sections are looked up under the current section's revenue id.
    bool ISExamFixRate(const QString& revenueId, const QString& itemId);

    QString ResultCode() const { return resultCode_; }
    // Reads the exam's result format into ResultCode; unchanged without a row.
    void LoadExam_OtherDEtails(const QString& examId, const QString& revenueId);

  private:
    QString revenueId_;
    QString examId_, exam_, sectionId_, section_;
    double rates_[5] = {0, 0, 0, 0, 0};
    QString status_, reportGroup_, reportGroupName_;
    bool found_ = false;
    QString classification_;
    bool fixRate_ = false;
    QString resultCode_;
};

// The session's shared exam record, created on first use.
clsLoadExam& gLoadExam();

namespace ModFunc {
// Loads the exam through the shared record and answers its fixed-rate flag.
bool IsFixRateExam(const QString& examCode);
} // namespace ModFunc

} // namespace talvir
