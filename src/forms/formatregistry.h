#pragma once
#include "forms/formdescription.h"
#include <QList>
#include <QString>

// The format registry: which screen a result-format code opens. The
// department names its result formats in four numberings, each read by one
// opener; all four openers read this one table, and a described form's own
// code (FormDescription::formCode, written by every save) is its code in the
// numbering of its frame, so that what a save writes opens the same form
// again.
namespace talvir::forms {

enum class Numbering {
    // The request format's template code, read by the worklist's Templates
    // button ("AB"): the newer template's forms.
    Template,
    // The letter the OB-GYN template's three forms write into the general
    // ultrasound result (frmtype), in the order of its chooser's buttons.
    TemplateChoice,
    // The request format's form type, read by the older worklist's
    // dispatcher ("13", "O"): the older template's forms and the nuclear
    // results.
    Dispatch,
    // The codes of the format list offered by the older worklist's chooser
    // ("2" to "15"), which name some forms otherwise than the dispatcher.
    FormatList,
};

enum class Opens {
    Form,          // a result form, by its screen name
    NuclearLoader, // a nuclear-medicine result, through its loader
    Nothing,       // a known code that opens nothing
};

struct FormatEntry {
    Numbering numbering = Numbering::Template;
    QString code;
    Opens opens = Opens::Form;
    QString screen; // the form or the loader; empty when the code opens nothing
};

// Every entry, each numbering in its own order.
const QList<FormatEntry>& formatRegistry();

// The entry of a code in a numbering, compared exactly (case and blanks
// count: a caller trims what it reads); nullptr when the numbering has none.
const FormatEntry* formatEntry(Numbering numbering, const QString& code);

// A numbering's entries in their order.
QList<FormatEntry> formatEntries(Numbering numbering);

// The numbering a frame's forms keep their own code in.
Numbering ownNumbering(Frame frame);

} // namespace talvir::forms
