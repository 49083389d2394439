#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/frmstructuredform.h"
#include "forms/packedchecks.h"
#include "forms/valuestore.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "resultentry/resultprinting.h"
#include "resultentry/resultrepository.h"
#include "formsfixture.h"
#include "inquiry/resultformats.h"
#include <QFile>
#include <algorithm>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

// What a signed form result keeps: a report prints only the values its own
// form wrote and the print commands do not print another form's result; an
// amended verification keeps the findings first signed; the requesting
// physician typed in the older frame is saved; no placeholder is stored as
// remarks; the draft's log line names the request, not the findings.

namespace talvir::test {

using forms::FieldKind;
using forms::FormDescription;
using forms::frmStructuredForm;

class SignedFormsFixture : public DemoFormsFixture {
  protected:
    SignedFormsFixture() : DemoFormsFixture(kUltrasound) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        auto& s = session();
        s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
    }
    static void enter(const DemoSection& section)
    {
        auto& s = session();
        s.gSectionCode = QLatin1String(section.code);
        s.gSectionNumber = QLatin1String(section.number);
        s.gSectionRevenueId = QLatin1String(section.revenueId);
    }
    // A demo request waiting in the form's section.
    QString newRequestFor(const FormDescription& f)
    {
        return f.section.revenueId == u"WC"   ? requestOf("H000301")
               : f.section.revenueId == u"CT" ? requestOf("H000520")
               : f.section.revenueId == u"NY" ? requestOf("H000580")
                                              : requestOf("H000181");
    }
    // Every typed input of the form given a value that names it and `mark`;
    // check boxes ticked, tick groups ticked whole.
    static QMap<int, QString> marked(const FormDescription& f, const QString& mark)
    {
        QMap<int, QString> values;
        for (const forms::FieldDescription& field : f.fields) {
            switch (field.kind) {
            case FieldKind::Check:
                values.insert(field.number, QStringLiteral("1"));
                break;
            case FieldKind::Ticks:
                values.insert(field.number, forms::packTicks(QList<bool>(field.codes.size(), true)));
                break;
            default:
                values.insert(field.number, QStringLiteral("%1%2x").arg(mark).arg(field.number));
            }
        }
        return values;
    }
    forms::FormEntry entryOf(const QMap<int, QString>& values, const QString& impression = QStringLiteral("Impression."))
    {
        forms::FormEntry e;
        e.values = values;
        e.sonologistId = "DR003";
        e.sonologistName = "LIZA TAN";
        e.user = "E1005";
        e.remarks = {impression, impression};
        return e;
    }
    // The form's values saved through the engine, a draft or verified by the sonologist.
    void saveThrough(const FormDescription& f, const QString& request, const QMap<int, QString>& values, bool verify,
                     const QString& impression = QStringLiteral("Impression."))
    {
        const forms::OpenedForm opened = forms::openForm(db(), f, request);
        ASSERT_TRUE(opened.request);
        const resultentry::Verification verifier{"E1005", "LIZA TAN", false, 99};
        forms::saveForm(db(), f, opened, entryOf(values, impression),
                        verify ? forms::FormCommand::Verify : forms::FormCommand::Draft, verify ? &verifier : nullptr);
    }
    QString printed(const FormDescription& f, const QString& request)
    {
        const forms::OpenedForm opened = forms::openForm(db(), f, request);
        const QString path = QCoreApplication::applicationDirPath() + u'/' + f.reportFile;
        if (!ModFunc::OpenReport(path, "RADIOLOGY",
                                 forms::reportValues(f, opened, "E1005", "LIZA TAN", forms::FormCommand::Preview))) {
            ADD_FAILURE() << "the report did not open: " << ui_->messages().join('|').toStdString();
            return {};
        }
        const QString text = reports::plainText(ModFunc::gReport->document());
        ModFunc::gReport.reset();
        return text;
    }
    static bool readsItsStoreByColumn(const FormDescription& f)
    {
        QFile file(QCoreApplication::applicationDirPath() + u'/' + f.reportFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return !QString::fromUtf8(file.readAll()).contains(u"spForms_ResultLines");
    }
    static bool sameRow(const FormDescription& a, const FormDescription& b)
    {
        auto family = [](const QString& store) {
            return store.startsWith(u"Radio_SaveHResult") ? QStringLiteral("generic") : store;
        };
        return family(a.store) == family(b.store);
    }
    QVariant resultOf(const FormDescription& f, const QString& request, const char* column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..%2 WHERE RequestNum = ?")
                               .arg(QLatin1String(column), resultentry::resultTableOf(f.section.code)),
                           {request});
    }
};

// Item: a form's report over a row another form wrote prints none of that
// form's values, and still prints its own form's values.
TEST_F(SignedFormsFixture, EveryFormReportPrintsOnlyTheValuesItsOwnFormWrote)
{
    QStringList checked;
    for (const FormDescription& f : forms::formDescriptions()) {
        if (!readsItsStoreByColumn(f))
            continue;
        const auto writer = std::find_if(forms::formDescriptions().cbegin(), forms::formDescriptions().cend(),
                                         [&f](const FormDescription& g) { return g.formCode != f.formCode && sameRow(f, g); });
        if (writer == forms::formDescriptions().cend())
            continue; // no other form writes its store
        SCOPED_TRACE(f.formName.toStdString() + " over " + writer->formName.toStdString());
        FormDescription other = *writer;
        other.section = f.section; // the other form's row on this form's request
        const QString request = newRequestFor(f);
        db().exec("DELETE FROM RADIOLOGY..tbResultTables WHERE Requestnum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?", {request});
        db().exec(QStringLiteral("DELETE FROM RADIOLOGY..%1 WHERE RequestNum = ?").arg(resultentry::resultTableOf(f.section.code)),
                  {request});
        saveThrough(other, request, marked(other, "THEIRS"), true);
        const QString theirs = printed(f, request);
        EXPECT_FALSE(theirs.contains("THEIRS")) << theirs.toStdString();

        db().exec("DELETE FROM RADIOLOGY..tbResultTables WHERE Requestnum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?", {request});
        db().exec(QStringLiteral("DELETE FROM RADIOLOGY..%1 WHERE RequestNum = ?").arg(resultentry::resultTableOf(f.section.code)),
                  {request});
        saveThrough(f, request, marked(f, "OURS"), true);
        const QString ours = printed(f, request);
        EXPECT_TRUE(ours.contains("OURS")) << ours.toStdString();
        checked << f.formName;
    }
    // Among them the members of the newer template and of the generic store.
    for (const char* name : {"frmGYNECOLOGIC", "frmFetal", "frmGynecologicUS", "frmSonohysterogram"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << checked.join(',').toStdString();
}

// A requesting doctor from outside (the code 0, which no doctor of the list
// has) is printed on every form's report by the name typed with the request.
TEST_F(SignedFormsFixture, EveryFormReportNamesAnOutsideDoctorAsTyped)
{
    QStringList checked;
    for (const FormDescription& f : forms::formDescriptions()) {
        QFile file(QCoreApplication::applicationDirPath() + u'/' + f.reportFile);
        if (!file.open(QIODevice::ReadOnly) || !QString::fromUtf8(file.readAll()).contains(u"RequestedBy") ||
            !readsItsStoreByColumn(f))
            continue;
        SCOPED_TRACE(f.formName.toStdString());
        const QString request = newRequestFor(f);
        // The patient's requests, whichever of them the form prints.
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorID = '0', DoctorName = 'DR. ELENA GARCIA'"
                  " WHERE HospNum = (SELECT HospNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?)",
                  {request});
        const QString text = printed(f, request);
        EXPECT_TRUE(text.contains("DR. ELENA GARCIA")) << text.toStdString();
        checked << f.reportFile;
    }
    EXPECT_GE(checked.size(), 10) << checked.join(',').toStdString();
}

// Item: a verified result another form wrote is not printed under this
// form's captions: both frames' print commands say whose result it is and
// print nothing.
TEST_F(SignedFormsFixture, ThePrintCommandsRefuseAResultAnotherFormSigned)
{
    const struct {
        const char* form;  // the one printing
        const char* owner; // the one that wrote and verified the result
        const char* hosp;
        const DemoSection* section;
    } cases[] = {
        {"frmGYNECOLOGIC", "frmSecondAndThirdTrimesterScan", "H000182", &kUltrasound},
        {"frmGynecologicUS", "frmSecondThirdTriUS_V1", "H000560", &kObUltrasound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        enter(*c.section);
        const QString request = requestOf(c.hosp);
        saveThrough(form(c.owner), request, marked(form(c.owner), "THEIRS"), true);
        const int saves = resultOf(form(c.form), request, "SaveCount").toInt();
        ui_->clear();
        auto w = open(form(c.form), request);
        ASSERT_FALSE(w->txtRemarks->toPlainText().contains("Impression")) << "another form's result is not shown";
        click(w->cmdPrint1);
        EXPECT_EQ(ui_->modalCount("frmReport"), 0);
        EXPECT_TRUE(ui_->messages().join('|').contains(form(c.owner).caption)) << ui_->messages().join('|').toStdString();
        EXPECT_EQ(resultOf(form(c.form), request, "SaveCount").toInt(), saves);
        ASSERT_FALSE(gone(w));
        w->close();
    }
}

// Item: amending a verified result whose text stays but whose findings
// change writes a version, in every store.
TEST_F(SignedFormsFixture, AnAmendedVerificationKeepsTheFindingsFirstSigned)
{
    const struct {
        const char* form;
        const char* hosp;
    } cases[] = {{"frmGYNECOLOGIC", "H000181"}, // the positional store
                 {"frmGynecologicUS", "H000560"}, // the generic store
                 {"frmObstetrics", "H000301"}, {"frmHSSG", "H000302"}, // the women's store's families
                 {"frmCoronaryAngiogram", "H000520"}};
    for (const auto& c : cases) {
        const FormDescription& f = form(c.form);
        SCOPED_TRACE(c.form);
        const QString request = requestOf(c.hosp);
        QMap<int, QString> values = marked(f, "FIRST");
        saveThrough(f, request, values, true);
        ASSERT_EQ(resultentry::listVersions(db(), f.section.number, request).size(), 1);
        const int first = std::find_if(f.fields.cbegin(), f.fields.cend(), [](const forms::FieldDescription& x) {
                              return x.kind == FieldKind::Line && !x.packedInto;
                          })->number;
        const QString signedFirst = values.value(first);
        values[first] = "AMENDED";
        saveThrough(f, request, values, true);
        EXPECT_EQ(resultentry::listVersions(db(), f.section.number, request).size(), 2);
        // Each version holds the findings it was signed with.
        const auto v1 = forms::signedFindings(db(), f, request, 1);
        const auto v2 = forms::signedFindings(db(), f, request, 2);
        ASSERT_TRUE(v1 && v2);
        EXPECT_EQ(v1->value(first), signedFirst);
        EXPECT_EQ(v2->value(first), "AMENDED");
        EXPECT_EQ(v1->size(), forms::storedNumbers(f).size());
        // The same findings verified again write no further version.
        saveThrough(f, request, values, true);
        EXPECT_EQ(resultentry::listVersions(db(), f.section.number, request).size(), 2);
    }
}

// Item: the requesting physician typed in the older frame is saved with the
// result and the form's values and shown again; an unknown code is refused.
TEST_F(SignedFormsFixture, TheRequestingPhysicianTypedInTheOlderFrameIsSaved)
{
    enter(kObUltrasound);
    const FormDescription& f = form("frmGynecologicUS");
    const QString request = requestOf("H000560");
    auto w = open(f, request);
    ASSERT_EQ(w->txtDoctorID->text(), "DR006");
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    w->txtDoctorID->setText("ZZZ");
    click(w->cmdSave);
    EXPECT_TRUE(ui_->messages().join('|').contains("Pls verify the code of the requesting physician.")) << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(resultOf(f, request, "RequestNum").isNull());
    ui_->clear();
    w->txtDoctorID->setText("DR001");
    click(w->cmdSave);
    ASSERT_TRUE(w->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();
    EXPECT_EQ(resultOf(f, request, "DoctorID").toString(), "DR001");
    EXPECT_EQ(db().scalar("SELECT DoctorID FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?", {request}).toString(),
              "DR001");
    w->close();
    auto again = open(f, request);
    EXPECT_EQ(again->txtDoctorID->text(), "DR001");
    EXPECT_FALSE(again->txtDoctor->text().isEmpty());
}

// Item: a form's result writes its own remarks into the general result, or
// none: never the placeholder word.
TEST_F(SignedFormsFixture, AFormResultStoresNoPlaceholderRemarks)
{
    const struct {
        const char* form;
        const char* hosp;
        const char* notes;   // typed on the remarks page
        const char* remarks; // the general result's remarks after the save
    } cases[] = {
        {"frmGYNECOLOGIC", "H000181", "", ""},
        {"frmHSSG", "H000523", "Both tubes patent.", "Both tubes patent."},
        {"frmGynecologicUS", "H000560", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const FormDescription& f = form(c.form);
        const QString request = requestOf(c.hosp);
        const forms::OpenedForm opened = forms::openForm(db(), f, request);
        forms::FormEntry e = entryOf(marked(f, "V"));
        e.notes = QLatin1String(c.notes);
        forms::saveForm(db(), f, opened, e, forms::FormCommand::Draft);
        EXPECT_EQ(resultOf(f, request, "COALESCE(Remarks, '')").toString(), QLatin1String(c.remarks));
    }
}

// Item: the draft's log line names the action and the request only.
TEST_F(SignedFormsFixture, TheDraftLogLineCarriesNoFindings)
{
    const QString request = requestOf("H000181");
    auto w = open(form("frmGYNECOLOGIC"), request);
    w->txtRemarks->setPlainText("Right ovarian cyst, 3 cm.");
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    click(w->cmdSave);
    ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
    const QString idNum =
        db().scalar("SELECT IdNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}).toString();
    // The log line the save should have written, compared as a bound value.
    const QString expectedLine = QStringLiteral("Update Results RESULT; HOSPNUM:H000181; IDNUM:") + idNum.trimmed();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks = ?", {expectedLine}).toInt(),
              1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE '%ovarian%'").toInt(), 0);
}

// Item: the forms the general ultrasound section runs too open a request of
// that section whole and write its result, their values and their report
// there; the format chooser offers a section only the formats that open in it.
TEST_F(SignedFormsFixture, TheColourFlowFormAndTheSonohysterogramWorkInTheRequestsOwnSection)
{
    enter(kUltrasound);
    const struct {
        const char* form;
        const char* hosp;
    } cases[] = {{"frmGynecologicWithColorFlow", "H000181"}, {"frmSonohysterogram", "H000182"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const FormDescription& f = form(c.form);
        const QString request = requestOf(c.hosp);
        ui_->clear();
        auto w = open(f, request);
        ASSERT_EQ(w->txtHospNo->text(), QLatin1String(c.hosp));
        ASSERT_TRUE(w->cmdSave->isEnabled());
        typeInto(child<QLineEdit>(w, "txtResult_0"), "typed in its own section");
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
        w->txtRemarks->setPlainText("Impression in the general section.");
        click(w->cmdSave);
        ASSERT_TRUE(w->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();
        w->close();
        EXPECT_EQ(db().scalar("SELECT PlainText FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {request}).toString(),
                  "Impression in the general section.");
        EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request}).toInt(),
                  0);
        EXPECT_EQ(db().scalar("SELECT Value1 FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND SectionCode = 'ULTRA'"
                              " AND FormCode = ?",
                              {request, f.formCode})
                      .toString(),
                  "typed in its own section");
        const QString text = printed(f, request);
        EXPECT_TRUE(text.contains("typed in its own section")) << text.toStdString();
        EXPECT_TRUE(text.contains("Impression in the general section.")) << text.toStdString();
        auto again = open(f, request);
        EXPECT_EQ(child<QLineEdit>(again, "txtResult_0")->text(), "typed in its own section");
        again->close();
    }

    const QList<inquiry::ChooserLine> lines = {{"6", "Gynecologic Ultrasound"},
                                               {"13", "Second and Third Trimester Ultrasound"},
                                               {"16", "Gynecologic Ultrasound with Color Flow"},
                                               {"99", "A format of result entry"}};
    auto codes = [](const QList<inquiry::ChooserLine>& offered) {
        QStringList c;
        for (const auto& l : offered)
            c << l.code;
        return c.join(',');
    };
    EXPECT_EQ(codes(inquiry::chooserLinesFor(lines, "ULTRA")), "16,99");
    EXPECT_EQ(codes(inquiry::chooserLinesFor(lines, "OBULTRA")), "6,13,16,99");
}

} // namespace talvir::test
