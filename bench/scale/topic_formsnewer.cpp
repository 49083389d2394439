// The newer template's largest member on the ten-year department: the
// congenital anomaly scan's 182 values saved as a draft over an ultrasound
// request of the forms topic's fill (whose values another form wrote), in
// the one transaction with the result.
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Times a form's draft save beside the bare statements that do similar writing. Its own fill is
// empty, so the requests and their ultrasound rows must already be there from another topic's
// fill. Both sides of the operation choose their request through savedRequest with the run's
// number, so for one run they work on the same request.
const qint64 kUltrasound = tenYears::requests / 7;

QString savedRequest(int i)
{
    // The ultrasound requests are every seventh one, at remainder 2: a spread of 3 gives request 3
    // * 7 + 2 = 23.
    return requestNum(spread(i + 7, kUltrasound) * 7 + 2);
}

const forms::FormDescription& congenital()
{
    // The form has to be among the described ones, as the result is dereferenced at once.
    return *forms::describedForm(QStringLiteral("frmCongenital"));
}

void fill(db::Database&, Native&) {}

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"congenital anomaly scan, a draft saved with its 182 values", Kind::Save,
                   [](db::Database& d, int i) {
                       const forms::OpenedForm o = forms::openForm(d, congenital(), savedRequest(i));
                       // A missing request or a verified result ends the run before anything is
                       // written.
                       if (!o.request || o.verified())
                           return;
                       forms::FormEntry e;
                       // The run number in the text makes a request's values change from run to
                       // run: a text field numbered 12 gets "Finding 12, run 3" in run 3.
                       for (const auto& f : congenital().fields)
                           e.values.insert(f.number, f.kind == forms::FieldKind::Check
                                                         ? QStringLiteral("1")
                                                         : QStringLiteral("Finding %1, run %2").arg(f.number).arg(i));
                       e.sonologistId = doctorId(3);
                       e.examDate = o.request->request.transDate;
                       e.remarks = {QStringLiteral("No anomaly seen; run %1.").arg(i),
                                    QStringLiteral("No anomaly seen; run %1.").arg(i)};
                       e.user = QStringLiteral("E1001");
                       forms::saveForm(d, congenital(), o, e, forms::FormCommand::Draft);
                   },
                   [](Native& n, int i) {
                       n.run("SELECT * FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = 'US'",
                             {savedRequest(i)});
                       n.beginWrite();
                       n.run("UPDATE RADIOLOGY..tbULResult SET Interpretation = ? WHERE RequestNum = ?",
                             {QStringLiteral("No anomaly seen."), savedRequest(i)});
                       // The counter stands first so that each column can be added with a leading
                       // comma. The 182 values and then the request bind in the order of their
                       // question marks, 183 in all.
                       QString sets = QStringLiteral("SaveCount = SaveCount + 1");
                       QVariantList values;
                       for (int c = 1; c <= 182; ++c) {
                           sets += QStringLiteral(", Result%1 = ?").arg(c);
                           values << QStringLiteral("Finding %1").arg(c);
                       }
                       n.run(QStringLiteral("UPDATE RADIOLOGY..tbResultTables SET %1 WHERE Requestnum = ? AND"
                                            " Revenueid = 'US'")
                                 .arg(sets),
                             values + QVariantList{savedRequest(i)});
                       n.commit();
                   }});
    return ops;
}

} // namespace

Topic formsNewerTopic()
{
    return {"formsnewer", fill, 1, operations()};
}

} // namespace talvir::bench
