/*
 * Builds the four nuclear result forms as data, and turns a perfusion grid row into one stored
 * text and back. Small builders make single boxes, one function per form joins them with its Enter
 * chain and its clear, grey and Modify lists, and nuclearForms() keeps the finished list for the
 * life of the program. The lookups hand out pointers into that list. A form's lists refer to boxes
 * by control name as plain text, so renaming a control means changing it in each list too. Column
 * names are likewise the keys under which the store reads and saves values.
 */
#include "nuclear/nuclearform.h"
#include "platform/ui/forms.h"

namespace talvir::nuclear {

namespace {

// Kind and place keep their defaults, so the box is a single line in the technical report frame
// unless the caller changes it. Symbols are on by default here but off in NuclearField itself, so
// a box built without this helper takes no F5 symbols unless told to.
NuclearField line(const char* control, const char* caption, const char* column, bool symbols = true)
{
    NuclearField f;
    f.control = QLatin1String(control);
    f.caption = QLatin1String(caption);
    f.column = QLatin1String(column);
    f.symbols = symbols;
    return f;
}

// One caption serves both as the box's caption and as the name of its tab page. Place comes last,
// so a sub-page has to pass symbols explicitly before it.
NuclearField page(const char* control, const char* pageCaption, const char* column, bool symbols = true,
                  Place place = Place::Page)
{
    NuclearField f = line(control, pageCaption, column, symbols);
    f.kind = FieldKind::Text;
    f.place = place;
    f.page = QLatin1String(pageCaption);
    return f;
}

// The technical report's four lines of the forms that record a dose.
QList<NuclearField> doseReport()
{
    return {line("txtRadiopharmaceutical", "Radiopharmaceutical ", "Radiopharmaceutical"),
            line("txtDose", "Dose", "dose"), line("txtRoute", "Route of Administration ", "route"),
            line("txtProjections", "Projections", "Projections")};
}

// Shared by three forms. This and the two lists below are set up at program start, so
// nuclearForms() must not be called from a static initialiser elsewhere, which could run before
// them.
const QList<QPair<QString, QString>> kDoseChain = {{"txtRadiopharmaceutical", "txtDose"},
                                                   {"txtDose", "txtRoute"},
                                                   {"txtRoute", "txtProjections"}};
const QStringList kDoseClear = {"txtDose", "txtProjections", "txtRadiopharmaceutical", "txtRoute"};
// Serves twice in the GFR and radioimmunoassay forms: as the boxes a saved result greys and, with
// txtCaseNum put in front, as the boxes Modify enables again. A box added here is thus greyed and
// freed together.
const QStringList kDoseLocks = {"txtAttendingDrCode", "txtRequestingDrCode", "txtDose",
                                "txtProjections",     "txtRadiopharmaceutical", "txtRoute"};

NuclearForm narrative()
{
    NuclearForm f;
    f.formName = QStringLiteral("frmNucResultEntryNarrative");
    f.formatCode = QStringLiteral("1N");
    f.caption = QStringLiteral("Nuclear Medicine Result Entry");
    f.reportFile = QStringLiteral("Reports/NucResult.rpt");
    f.caseTaken = QStringLiteral("The Case Number you entered is already used.");
    f.fields = doseReport();
    // The consultation report is kept in the column Interpretation, and the
    // page captioned "Interpretation" in Remarks.
    f.fields << page("txtClinicalHistory", "Clinical History", "clinicalhistory")
             << page("txtConsultation", "Consultation Report", "Interpretation")
             << page("txtConclusion", "Conclusion", "conclusion")
             << page("txtRemarks", "Interpretation", "Remarks", false);
    f.enterChain = kDoseChain;
    // Goes from the last technical line straight to the consultation report; the clinical history
    // page comes earlier in tab order but is not in the chain.
    f.enterChain << qMakePair(QStringLiteral("txtProjections"), QStringLiteral("txtConsultation"));
    f.clearSet = {"txtConclusion", "txtConsultation", "txtDose", "txtProjections", "txtRadiopharmaceutical", "txtRoute"};
    f.savedDisabled = {"txtRemarks",         "txtCaseNum",   "txtAttendingDrCode", "txtRequestingDrCode",
                       "txtConclusion",      "txtConsultation", "txtClinicalHistory", "txtDose",
                       "txtProjections",     "txtRadiopharmaceutical", "txtRoute"};
    f.caseNumberGreyed = true;
    // Holds the same eleven names as savedDisabled. A box added to that list has to be added here
    // as well, or Modify leaves it greyed.
    f.modifyEnables = {"txtCaseNum",     "txtAttendingDrCode", "txtRequestingDrCode",    "txtConclusion",
                       "txtConsultation", "txtClinicalHistory", "txtDose",                "txtProjections",
                       "txtRadiopharmaceutical", "txtRemarks", "txtRoute"};
    // Must be spelled exactly like the column of one of the fields, case included: saveNuclear
    // looks the text up by this name among the entered values.
    f.summaryColumn = QStringLiteral("conclusion");
    return f;
}

NuclearForm gfr()
{
    static const char* const rows[] = {"KIDNEY AREA (cm^2)", "KIDNEY DEPTH (cm)", "PERFUSION INDEX",
                                       "PERFUSION %  (Int) ", "PERFUSION % (Slo)", "UPTAKE % (Int)", "GFR"};
    NuclearForm f;
    f.formName = QStringLiteral("frmNucResultEntryGFR");
    f.formatCode = QStringLiteral("2N");
    f.reportFile = QStringLiteral("Reports/NucResultGFR.rpt");
    f.caseTaken = QStringLiteral("The Case Number you entered is already in use.");
    // The table takes the first tab positions, row by row, left before right.
    for (int r = 0; r < 7; ++r) {
        // Control names count from 0 and columns from 1: row 2 on the right is index 2 of
        // txtRight, captioned "PERFUSION INDEX" and saved in "Right3". The outer loop's bound must
        // match the length of rows.
        for (int c = 0; c < 2; ++c) {
            NuclearField cell;
            cell.control = ui::indexed(c ? QStringLiteral("txtRight") : QStringLiteral("txtLeft"), r);
            cell.caption = QLatin1String(rows[r]);
            cell.column = QStringLiteral("%1%2").arg(c ? QStringLiteral("Right") : QStringLiteral("Left")).arg(r + 1);
            cell.place = Place::GfrTable;
            cell.row = r;
            cell.col = c;
            f.fields << cell;
        }
    }
    // line() leaves the box in the technical report, so its place is set afterwards to move it
    // into the table. Row 7 follows the loop's rows 0 to 6.
    NuclearField scale = line("txtScale", "SCALED GFR (ml/min)", "Scale", false);
    scale.place = Place::GfrTable;
    scale.row = 7;
    f.fields << scale << doseReport() << line("txtIsotope", "Isotope", "Isotope", false);
    f.enterChain = kDoseChain;
    f.clearSet = kDoseClear;
    f.savedDisabled = kDoseLocks;
    // The NM No. is read-only on a saved result although kDoseLocks does not list it, so it has to
    // be named here for Modify to free it.
    f.modifyEnables = QStringList{"txtCaseNum"} + kDoseLocks;
    f.summaryColumn = QStringLiteral("Scale");
    return f;
}

// A cardiologist replaces the attending doctor, and there is no dose box, hence doseUnit is off.
// The functional parameters are not among the fields: perfusionGrid makes the store add their
// columns from perfusionRows().
NuclearForm perfusion()
{
    NuclearForm f;
    f.formName = QStringLiteral("frmNucResultEntryMPI");
    f.formatCode = QStringLiteral("3N");
    f.reportFile = QStringLiteral("Reports/NucResultMPI.rpt");
    f.caseTaken = QStringLiteral("The Case Number you entered is already used.");
    f.cardiologist = true;
    f.perfusionGrid = true;
    f.doseUnit = false;
    f.fields << line("txtRadiopharmaceutical", "Radiopharmaceutical ", "Radiopharmaceutical")
             << line("txtProtocol", "Protocol", "PROTOCOL") << page("txtClinicalHistory", "Clinical History", "clinicalhistory")
             << page("txtTechnique", "Technique", "technique")
             << page("txtStressDetails", "Stress Details", "stressdetails")
             << page("txtStressImages", "Stress Images", "stressimages", true, Place::SubPage)
             << page("txtRestingImages", "Resting Images", "restingimages", true, Place::SubPage)
             << page("txtQuantitativeData", "Quantitative Data", "quantitativedata", true, Place::SubPage)
             << page("txtConclusion", "Conclusion", "conclusion") << page("txtRemarks", "Remarks", "Remarks", false);
    f.enterChain = {{"txtRadiopharmaceutical", "txtProtocol"}, {"txtProtocol", "txtClinicalHistory"}};
    f.clearSet = {"txtConclusion", "txtRadiopharmaceutical"};
    f.savedDisabled = {"txtCaseNum",          "txtCardiologistCode", "txtRequestingDrCode", "txtConclusion",
                       "txtRadiopharmaceutical", "txtProtocol",      "txtRemarks",          "txtClinicalHistory",
                       "txtTechnique",        "txtStressDetails",    "txtStressImages",     "txtRestingImages",
                       "txtQuantitativeData", "grdTable"};
    f.caseNumberGreyed = true;
    // The cardiologist's code stays greyed: the browse button still changes him.
    f.modifyEnables = {"txtCaseNum",       "txtRequestingDrCode", "txtConclusion",   "txtProtocol",
                       "txtRadiopharmaceutical", "txtTechnique", "txtStressDetails", "txtStressImages",
                       "txtRestingImages", "txtQuantitativeData", "txtClinicalHistory", "txtRemarks", "grdTable"};
    f.summaryColumn = QStringLiteral("conclusion");
    return f;
}

// Makes two boxes per analyte, the normal value and the result, from the server's analyte list,
// which thus decides their number and column names. No summaryColumn is set, so a save gives the
// result core an empty summary text.
NuclearForm radioimmunoassay()
{
    // Matched to server::radioAnalytes() by position alone. An analyte added there needs its
    // caption at the same index here; otherwise later captions name the wrong columns and the loop
    // reads past these 22 entries.
    static const char* const captions[] = {"Calcitonin",
                                           "Anti-TG",
                                           "TG (Thyroglobulin)",
                                           "Anti-TPO (Thyroid Peroxidas)",
                                           "TSH (Thyroid Stimulating Hormone)",
                                           "Free T4",
                                           "Free T3",
                                           "T4",
                                           "T3",
                                           "Progesterone",
                                           "Cortisol",
                                           "DHEA-S04 (Dehydroepiadrosterone)",
                                           "hGH (Growth Hormone)",
                                           "hLH (Luteinizing Hormone)",
                                           "hFSH (Follicle Stimulating Hormone)",
                                           "AFP (Alpha Fetoprotein",
                                           "bHCG (Beta Human Chorionic Gonadotropin)",
                                           "PSA (Prostate Specific Antigen",
                                           "Osteocalcin",
                                           "C-Peptide",
                                           "SHBG (Sex Hormone Binding Globulin)",
                                           "Insulin"};
    NuclearForm f;
    f.formName = QStringLiteral("frmNucResultRadioImmuno");
    f.formatCode = QStringLiteral("4N");
    f.caption = QStringLiteral("Result Entry");
    f.table = server::NuclearTable::Radio;
    f.reportFile = QStringLiteral("Reports/NucResultRadio.rpt");
    f.caseTaken = QStringLiteral("The Case Number you entered is already used.");
    f.fields << doseReport() << line("txtTechnologist", "Technologist", "Technologist", false);
    const QStringList& analytes = server::radioAnalytes();
    for (int i = 0; i < analytes.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            NuclearField cell;
            // txtLeft holds the result here, not a left side as in the GFR form.
            cell.control = ui::indexed(c ? QStringLiteral("txtLeft") : QStringLiteral("txtNormal"), i);
            cell.caption = QLatin1String(captions[i]);
            cell.column = c ? analytes[i] : QStringLiteral("Normal") + analytes[i];
            cell.place = Place::Analyte;
            // Indexes 0 to 10, Calcitonin to Cortisol, go on the first page; index 11, DHEA,
            // starts the second.
            cell.page = i <= 10 ? QStringLiteral("PART 1") : QStringLiteral("PART 2");
            cell.row = i;
            cell.col = c;
            f.fields << cell;
        }
    }
    f.enterChain = kDoseChain;
    f.clearSet = kDoseClear;
    f.savedDisabled = kDoseLocks;
    f.modifyEnables = QStringList{"txtCaseNum"} + kDoseLocks;
    return f;
}

} // namespace

const QList<GridRow>& perfusionRows()
{
    // formColumns() reads this list too, so a row added here is also read and saved, and the table
    // needs a column for it.
    static const QList<GridRow> rows = {{"  Ejection Fraction", "fraction"},
                                        {"  EDV", "edv"},
                                        {"  ESV", "esv"},
                                        {"  SV", "sv"},
                                        {"  Wall Motion", "wallmotion"}};
    return rows;
}

const QList<NuclearForm>& nuclearForms()
{
    // Built on the first call and not changed afterwards, so pointers into it stay valid until the
    // program ends.
    static const QList<NuclearForm> forms = {narrative(), gfr(), perfusion(), radioimmunoassay()};
    return forms;
}

// Ignores case but not surrounding spaces, unlike the lookup by format below.
const NuclearForm* nuclearFormNamed(const QString& formName)
{
    for (const NuclearForm& f : nuclearForms())
        if (f.formName.compare(formName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const NuclearForm* nuclearFormOfFormat(const QString& formatCode)
{
    // The code asked for is trimmed, so " 2n " still finds the GFR form.
    for (const NuclearForm& f : nuclearForms())
        if (f.formatCode.compare(formatCode.trimmed(), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Neither text may hold a bar, as nothing is escaped: "a|b" and "c" pack to "a|b|c", which unpacks
// as "a" and "b". Two empty texts give "|", not an empty string.
QString packRow(const QString& resting, const QString& stress)
{
    return resting + u'|' + stress;
}

QPair<QString, QString> unpackRow(const QString& packed)
{
    const QStringList pieces = packed.split(u'|');
    // value() gives an empty string for a missing index, so "60" comes back as resting "60" with
    // an empty stress text.
    return {pieces.value(0), pieces.value(1)};
}

} // namespace talvir::nuclear
