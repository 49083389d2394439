#pragma once
#include "lookups/sectionsetuprecord.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace talvir {
struct Session;
}

// What the setup editor shows, without widgets: every control's tick, text
// and whether it is enabled, under the control's name, with the editor's
// rules (unified or by department, the boxes that enable or clear others,
// the auto-lock minutes). Setting a box from code raises no click in Qt, so
// each rule runs its cascade itself; the form only mirrors this state.
namespace talvir::setup {

struct ControlState {
    bool checked = false;
    bool enabled = true;
    QString text;
};

// The workstation's stores as the editor shows them.
struct WorkstationValues {
    bool accessRowFound = false;
    bool resultEntry = false, charging = false, prevResults = false;
    QString radiologyDepartment; // a revenue id, or empty
    bool autoPacs = false, bonzi = true, merlin = true, directPrint = false, insertExam = false;
    bool printOptions = false, requestByModality = false, defaultModality = false, notify = false;
    QString pacsPath, pacsPathVbs, pacsUserName, pacsPassword;
    // The seven ids in the order of the revenue-code boxes; nothing when the
    // table holds no row (the boxes keep what they show).
    std::optional<std::array<QString, 7>> revenueCodes;
};

// A check that stops the save before anything is written: the message and
// the control that holds the value.
struct SetupRefusal {
    QString message;
    QString control;
};

class SetupEditorModel {
  public:
    SetupEditorModel();

    // The option groups, each listed as its options' control names.
    static const QStringList& departmentOptions(); // optDepartment_0..6
    static const QStringList& workstationDepartmentOptions(); // optByDepartment_0..6
    static const QStringList& revenueBoxes(); // txtXRay .. txtMammography, box order

    bool checked(const QString& control) const { return state(control).checked; }
    bool enabled(const QString& control) const { return state(control).enabled; }
    QString text(const QString& control) const { return state(control).text; }
    const QHash<QString, ControlState>& controls() const { return controls_; }

    // A user's click on a check box or an option, with its rules.
    void click(const QString& control, bool checked);
    // A user's typing into a box.
    void setText(const QString& control, const QString& text) { controls_[control].text = text; }

    // Fills the editor for the section of this code: its setup row (nothing
    // when it has none), the session values the no-row fields show, and the
    // workstation's stores. Unchanged fields keep what the editor showed.
    void load(const QString& sectionCode, const std::optional<SectionSetup>& row, const Session& s,
              const WorkstationValues& workstation);

    // The setup row the controls hold, in each field's encoding.
    SectionSetup record() const;
    // Whether the file-number counter was changed since the load.
    bool fileNumberChanged() const { return text(QStringLiteral("txtFileNo")).trimmed() != loadedFileNumber_; }
    // Whether a control shows other than it did after the load: the user
    // changed it, or a rule did for a change of the user's.
    bool changed(const QString& control) const;
    // The fields of the row read whose controls show what they did after the
    // load: a save leaves them as stored. None without a row read.
    QStringList fieldsLeftAlone() const;
    // The seven revenue ids in box order, trimmed.
    std::array<QString, 7> revenueCodes() const;
    // The workstation's department chosen in department mode (its option
    // index), or -1.
    int chosenDepartment() const;

    // What the save refuses before anything is written; nothing when it may go on.
    std::optional<SetupRefusal> refusal() const;

  private:
    const ControlState& state(const QString& control) const;
    void tick(const QString& control, bool on) { controls_[control].checked = on; }
    void enable(const QString& control, bool on) { controls_[control].enabled = on; }
    void selectOption(const QStringList& group, int index);
    int selectedOption(const QStringList& group) const;
    void departmentMode();
    void allSectionsMode();
    void applyDependentBoxes();

    bool leftAlone(const SetupField& f) const;

    QHash<QString, ControlState> controls_;
    // What the controls showed after the last load, and whether a row was read.
    QHash<QString, ControlState> loaded_;
    bool rowRead_ = false;
    QString sectionCode_;
    QString loadedFileNumber_;
};

// The option groups that stand for a setup field: the field's values and the
// options that show them.
struct OptionChoice {
    const char* field;
    std::array<const char*, 3> values;
    std::array<const char*, 3> options;
    const char* noneSelected; // what the save writes when none is selected
};
const std::array<OptionChoice, 4>& optionChoices();

} // namespace talvir::setup
