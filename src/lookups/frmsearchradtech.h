#pragma once
#include "lookups/staffpicker.h"

namespace talvir {

// Where the rad-tech picker writes the chosen technologist: the opener's form,
// its code box and its name box (a label's caption for the film-room forms).
struct RadTechReceiver {
    QString form, codeControl, nameControl;
    bool operator==(const RadTechReceiver&) const = default;
};
// By the opener's name in the hidden indicator: "frmResultEntry" (the result
// entry site variant), "frmFilmsReleased", or anything else, in practice
// empty, the film inventory; "frmFetal" the fetal form's technologist row.
RadTechReceiver radTechReceiver(const QString& indicator);

// The rad-tech picker "Search Radiographer": the active radiologic
// technologists of the current section whose last name or code starts with
// the search text, by name. The opener sets SearchText and, where it is not
// the film inventory, the indicator, then shows it; Select writes the code
// and name into the opener's controls.
class frmSearchRadTech : public StaffPicker {
    Q_OBJECT
  public:
    static frmSearchRadTech& instance();

    // The hidden label naming the opener; empty again after each showing.
    void setIndicator(const QString& opener);
    QString indicator() const;

  protected:
    lookup::Statement listStatement(const QString& searchText) const override;
    void writeBack(const QString& code, const QString& name) override;
    void done(int result) override;

  private:
    explicit frmSearchRadTech(QWidget* parent = nullptr);
    QLabel* lblIndicator;
};

} // namespace talvir
