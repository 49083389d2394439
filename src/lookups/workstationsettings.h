#pragma once
#include "platform/settings/setting.h"

// The workstation's own settings that the main window reads and the setup
// editor writes, declared once.
namespace talvir::workstation {

inline const settings::Section kNotifications{"ZEZAZIVOVIVUVOR", "Notifications"};
inline const settings::Section kResult{"ZEZAZIVOVIVUVOR", "Result"};
inline const settings::Section kRequest{"ZEZAZIVOVIVUVOR", "Request"};
inline const settings::Section kLogin{"ZEZAZIVOVIVUVOR", "LOGINSETTINGS"};
inline const settings::Section kSetup{"ZEZAZIVOVIVUVOR", "TALVIRSETUP"};

// The assistant characters are shown unless set off.
inline const settings::Setting<bool> showBonzi{kNotifications, "ShowBonzi", true};
inline const settings::Setting<bool> showMerlin{kNotifications, "ShowMerlin", true};
// Read only by the setup editor; stored the moment its box is clicked.
inline const settings::Setting<bool> notifyOnIntro{kNotifications, "NotifyOnIntro", false};
inline const settings::Setting<bool> directPrint{kResult, "DirectPrint", false};
inline const settings::Setting<bool> insertExam{kResult, "InsertExam", false};
inline const settings::Setting<bool> printOptions{kResult, "PrintOptions", false};
inline const settings::Setting<bool> receiveRequestsByModality{kRequest, "ReceiveRequestsByModality", false};
// Empty: the workstation serves every section (unified mode).
inline const settings::Setting<QString> radiologyDepartment{kLogin, "RadiologyDepartment"};
inline const settings::Setting<bool> defaultModalityOnMainMenu{kLogin, "DefaultModalityOnMainMenu", false};
// "1" shows the images when a result opens; the editor clears it as empty text.
inline const settings::Setting<QString> autoShowPacs{kSetup, "AUTOSHOWPACS"};
// The PACS viewer's paths and log-on; the password goes to the secrets store
// (settings::isSecretKey).
inline const settings::Setting<QString> pacsPathKey{kSetup, "SYNGOPACSPATH"};
inline const settings::Setting<QString> pacsPathVbsKey{kSetup, "SYNGOPACSPATHVBS"};
inline const settings::Setting<QString> pacsUserName{kSetup, "SYNGOPACSUSERNAME"};
inline const settings::Setting<QString> pacsPassword{kSetup, "SYNGOPACSPASSWORD"};

// The options the main window reads at each section pick.
struct Options {
    bool bonzi, merlin, directPrint, insertExam, printOptions, requestByModality;
};
inline Options readOptions()
{
    return {showBonzi.get(),   showMerlin.get(),   directPrint.get(),
            insertExam.get(), printOptions.get(), receiveRequestsByModality.get()};
}

} // namespace talvir::workstation
