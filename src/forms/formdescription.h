#pragma once
#include "common/businesslog.h"
#include <QList>
#include <QString>
#include <QStringList>

// A structured report form as data. The engine builds every member form from
// its description: the frame's header, doctors and buttons are the frame's;
// the description gives the pages, the inputs with the number each value is
// stored under, the order Enter moves in, the code lists, the store, the
// report and the log texts. docs/structured-forms.md tells how to add one.
namespace talvir::forms {

// The frames a member is built on.
enum class Frame {
    Newer, // opened from the worklist's Templates button with pubRequestnum
    Older, // opened by the format registry's older openers with ResultRequestNum
};

// What the older frame's report commands hand the report.
enum class ReportValues {
    Request, // the request number alone
    Womens,  // the request number, the hospital's name and address, "OBSTETRICS & GYNECOLOGY"
    Section, // the request number, the revenue id, the hospital's name and address, the section's label
};

// A result format the request carries (its FormType, read at each opening)
// and what it changes on a form that serves several: the pages that cannot
// be chosen under it and a second report both print commands show after
// the form's own.
struct ResultFormatVariant {
    QString format;             // compared with the request's format trimmed, case kept
    QList<int> disabledPages;   // the description's pages by index
    bool impressionDisabled = false; // the impression page too
    QString alsoPrints;         // under the program's folder; empty: none
};

// Where the older frame's members differ, each as the member's Part sets it.
struct OlderFrameOptions {
    bool defaultSonologist = true;       // the section's default radiologist fills the sonologist row at opening
    bool impressionFromAdmission = true; // an admitted patient's admission diagnosis starts a new impression
    // Hidden boxes keep the patient's address and telephone number (txtAddress, txtTelNum); nothing reads them.
    bool addressBoxes = false;
    QString printVerifyReportFile;       // Print/Verify's report when it is not the form's own
    ReportValues printValues = ReportValues::Request;
    ReportValues printVerifyValues = ReportValues::Request;
    // The commands (and the opening and closing) append their lines to the
    // login row's action log besides the business log's line.
    bool actionLog = true;
    // Save and Save/Verify close the window after the save instead of
    // leaving it cleared for the next request.
    bool saveCloses = false;
    // F1 in the last name first offers the section's result list
    // (frmResultMaster): a result taken there loads its request.
    bool resultListOnF1 = false;
    // The form keeps remarks (a page of their own); without, they are neither shown nor written.
    bool remarks = true;
    // Appended to the hospital number of the commands' action-log lines (" in Biophysical").
    QString logSuffix;
    QString reportLabel; // the section's label the Section values end with ("CT SCAN Section")
    QList<ResultFormatVariant> resultFormats; // none: the form looks at no format
};

// The four result buttons of the first-trimester form, the model its
// sibling members follow: the business log's line is the buttons' only log,
// Save/Print hands the report the request number and Print/Verify the
// request number with the hospital's name, address and department; a
// member changes what its own buttons do otherwise.
OlderFrameOptions resultButtonsProfile();

enum class FieldKind {
    Line,   // a one-line text box
    Text,   // a text box of several lines (Enter starts a new line)
    Check,  // a check box, stored "1" ticked and "0" clear
    Choice, // a box that offers its code list and takes typed text too
    // A row of independent tick boxes kept as one value (a packed tick
    // group, packTicks): the codes are the boxes' captions, the control the
    // array's name ("chkGS"), each box named <control>_<i> ("chkGS_0").
    Ticks,
};

// A tick group's value: one "1" (ticked) or "0" per box, in the boxes'
// order ("10010"), by the one packing rule of forms/packedchecks.h with one
// character per box; unpacking reads a shorter or empty value as unticked
// boxes and anything but "1" as unticked.
QString packTicks(const QList<bool>& ticked);
QList<bool> unpackTicks(const QString& value, int boxes);

// One input of a form. Inputs are listed in the order Enter and Tab move
// through them; the number is where the store keeps the value.
struct FieldDescription {
    int number = 0;      // the value number in the store (Result<number>), from 1
    FieldKind kind = FieldKind::Line;
    QString control;     // the control's object name: "txtResult_0", "chkResult_2"
    QString label;       // its caption, blanks as designed
    int page = 0;        // the page of the tab control
    QString group;       // the frame on the page holding it; empty: the page itself
    QString checkGroup;  // check boxes of one group exclude each other; empty: independent
    QStringList codes;   // the code list of a Choice
    int column = 0;      // the column of the frame it lies in
    QString heading;     // a heading printed above it in its column
    // Layout of tables and lines of several inputs:
    bool sameLine = false; // lies on the line of the input before it (same frame and column), after it
    QString rowLabel{};    // the caption heading the line this input starts; its own label then sits beside it
    QString unit{};        // a caption after the input (" cm", "weeks")
    int pageColumn = 0;    // the column of the page its frame lies in (the frame's first input decides)
    // Kept, never shown: the input loads and saves its stored value like the
    // others and the user cannot reach it.
    bool hidden = false;
    // A Choice whose entries are the database's code list of this number
    // (RADIOLOGY..spRadio_InitCodes), read at each opening in the order it
    // answers; 0: the entries are `codes`.
    int codeList = 0;
    // A check box whose state travels as part packedAt (from 0) of the text
    // value numbered packedInto: its group's states joined by "|". Its own
    // number then names it in the window only and is never stored. 0: the
    // box is stored under its own number.
    int packedInto = 0;
    int packedAt = 0;
};

struct PageDescription {
    QString caption; // as designed, blanks kept
};

// The request section the form reports on and where its result lives.
struct FormSection {
    QString code;      // gSectionCode of the result core ("ULTRA")
    QString number;    // the result procedures' section number ("3")
    QString revenueId; // the store's and the report's revenue id ("US")
};

struct FormDescription {
    QString formName;    // the screen name the worklist opens ("frmGYNECOLOGIC")
    QString caption;     // the window's design caption
    QString formCode;    // one code per form: the template code that opens it, written by every save
    Frame frame = Frame::Newer;
    FormSection section;
    // Further sections whose requests the form opens: a request of one of
    // them (by its revenue id) is read, saved and printed in its own section.
    QList<FormSection> alsoSections;
    QString store;       // the value store's name ("tbResultTables")
    QString formTypeLetter; // written into the section result's frmtype by every save; empty: none
    QString reportFile;  // under the program's folder ("Reports/Gyncology.rpt")
    QString previewCaption;
    QString previewButton = QStringLiteral("&Preview"); // the newer frame's preview button
    QString sonologistLabel; // the caption of the sonologist's row
    // The newer frame's second doctor's row and technologist's row, shown
    // under the sonologist's and saved as the result's co-radiologist and
    // technologist.
    bool doctorRows = false;
    QList<PageDescription> pages; // the remarks page comes last, after these
    QString remarksPage = QStringLiteral("PART II"); // the caption of the remarks page
    QString impressionPage = QStringLiteral("Impression"); // the older frame's page of the result's text
    OlderFrameOptions older;
    QList<FieldDescription> fields; // in Enter order
    // Value numbers below the form's highest that it has no input for (the
    // positions of a sibling layout): the store keeps them as stored.
    QList<int> keptNumbers;
    // The business log's texts of the three commands.
    BusinessAction draftLog = BusinessAction::UpdateResultsResult;
    BusinessAction verifyLog = BusinessAction::VerifiedResultsResult;
    BusinessAction printLog = BusinessAction::PrintResult;
    BusinessAction printVerifyLog = BusinessAction::PrintVerifyResult; // the older frame's Print/Verify
};

// Every described form, in the order the worklist's chooser lists them.
const QList<FormDescription>& formDescriptions();
// The form of a screen name; nullptr for another name.
const FormDescription* describedForm(const QString& formName);
// The form a form code opens; nullptr when no described form has that code.
// The worklist's chooser and the older dispatcher both ask here.
const FormDescription* formOfCode(const QString& formCode);

// Whether the form opens requests of the section (its code: "ULTRA").
bool opensInSection(const FormDescription& form, const QString& sectionCode);

// The control of a value number; nullptr when the form stores no such number.
const FieldDescription* fieldOfNumber(const FormDescription& form, int number);

// The value numbers a save of the form writes: the numbers of its inputs
// stored apart, and the packed texts of its check groups, in order.
QList<int> storedNumbers(const FormDescription& form);

// What is wrong with a description (numbers not unique or not contiguous
// from 1, a control name used twice, a page that does not exist, a check
// group of one box, a choice without codes); empty when it is sound.
QStringList descriptionProblems(const FormDescription& form);

// The descriptions of the members, one function per member's file.
FormDescription gynecologicForm();
FormDescription gynWithColorForm();
FormDescription gynecologicVer2Form();
FormDescription gynecologicWithColorFlowVer2Form();
FormDescription congenitalForm();
FormDescription fetalDopplerForm();
FormDescription placentalDopplersForm();
FormDescription firstTrimesterScanForm();
FormDescription secondAndThirdTrimesterScanForm();
FormDescription secondThirdTrimesterForm();
FormDescription firstTrimesterV2Form();
FormDescription firstTrimesterV1Form();
FormDescription biophysicalProfileScoringForm();
FormDescription congenitalAnomalyForm();
FormDescription biophysicalScoringForm();
FormDescription fetoPlacentalDopplerForm();
FormDescription bpsDopplerForm();
// The older OB forms on the women's results store.
FormDescription obstetricsForm();
FormDescription fetalAnomaliesForm();
FormDescription congenitalAnomalityForm();
FormDescription biophysicalForm();
FormDescription dopplerVelocityForm();
FormDescription pelvisForm();
FormDescription coronaryAngiogramForm();
FormDescription fetalForm();
// The HSSG and twin forms on the women's results store's OB family.
FormDescription hssgForm();
FormDescription twinForm();
FormDescription twinFirstTriForm();
FormDescription gynecologicUsForm();
FormDescription gynecologicWithColorFlowForm();
FormDescription tvsV1Form();
FormDescription tvsV2Form();
FormDescription sonohysterogramForm();

} // namespace talvir::forms
