/*
 * Asks which of three ultrasound forms a request is to open in. display creates or reuses the one
 * window and hands it the request number; a click opens the chosen form and closes the window, and
 * closing it by any road calls for the worklist refresh.
 */
#include "worklist/frm_qplv_sel.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "worklist/worklistwindows.h"
#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

namespace {
// The window deletes itself on close and the QPointer then turns null, so display knows to build a
// new one.
QPointer<frm_QPLV_sel> theChooser;
}

frm_QPLV_sel::frm_QPLV_sel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_QPLV_sel"));
    setWindowTitle(QStringLiteral("Ultrasound Form"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    const char* captions[] = {"GYNE/GYNE PELVIC", "OB TRANSV(1ST TRIMESTER)", "PELVIC(2ND, 3RD TRIMESTER)"};
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(11);
    for (int i = 0; i < 3; ++i) {
        cmdSel[i] = ui::make<QPushButton>(this, ui::indexed(QStringLiteral("cmdSel"), i), QLatin1String(captions[i]));
        cmdSel[i]->setFont(font);
        cmdSel[i]->setMinimumSize(260, 40);
        layout->addWidget(cmdSel[i]);
        connect(cmdSel[i], &QPushButton::clicked, this, [this, i] { cmdSel_Click(i); });
    }
    ui::setTabOrder({cmdSel[0], cmdSel[1], cmdSel[2]});
}

frm_QPLV_sel* frm_QPLV_sel::instance()
{
    return theChooser;
}

void frm_QPLV_sel::display(const QString& requestNum)
{
    if (!theChooser)
        theChooser = new frm_QPLV_sel;
    theChooser->pubRequestnum = requestNum;
    theChooser->requestNum_ = requestNum;
    ui::ui().showModeless(theChooser);
}

void frm_QPLV_sel::cmdSel_Click(int index)
{
    // The public property may have been set since display ran, so the copy is renewed before use.
    requestNum_ = pubRequestnum;
    worklist::openForRequest({worklist::TemplateChoice::Kind::Structured, worklist::chooserForm(index)}, requestNum_,
                             QString());
    close();
}

void frm_QPLV_sel::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    worklist::refreshWorklistIfAutoSearch();
}

} // namespace talvir
