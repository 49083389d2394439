#include "forms/formatregistry.h"

namespace talvir::forms {

namespace {

FormatEntry form(Numbering n, const char* code, const char* screen)
{
    return {n, QLatin1String(code), Opens::Form, QLatin1String(screen)};
}

FormatEntry nothing(Numbering n, const char* code)
{
    return {n, QLatin1String(code), Opens::Nothing, QString()};
}

FormatEntry loader(const char* code, const char* screen)
{
    return {Numbering::Dispatch, QLatin1String(code), Opens::NuclearLoader, QLatin1String(screen)};
}

QList<FormatEntry> buildRegistry()
{
    using enum Numbering;
    return {
        // The Templates button. "AJ" leaves the choice to the OB-GYN
        // chooser unless one of its forms has saved its letter.
        form(Template, "AA", "frmCongenital"),
        form(Template, "AB", "frmGYNECOLOGIC"),
        form(Template, "AC", "frmFetalDoppler"),
        form(Template, "AD", "frmGynWithColor"),
        form(Template, "AE", "frmPlacentalDopplers"),
        form(Template, "AF", "frmFirstTrimesterScan"),
        form(Template, "AG", "frmSecondAndThirdTrimesterScan"),
        form(Template, "AH", "frmGYNECOLOGIC_ver2"),
        form(Template, "AI", "frmGynecologicWithColorFlow_Ver2"),
        form(Template, "AJ", "frm_QPLV_sel"),
        // A request of the revenue "NY" opens the fetal form by its revenue.
        form(Template, "NY", "frmFetal"),
        // The OB-GYN chooser's buttons, by the letter each form saves.
        form(TemplateChoice, "A", "frmGynecologicWithColorFlow_Ver2"),
        form(TemplateChoice, "B", "frmFirstTrimesterScan"),
        form(TemplateChoice, "C", "frmSecondAndThirdTrimesterScan"),
        // The older worklist's dispatcher, by the request's form type.
        form(Dispatch, "2", "frmSonohysterogram"),
        form(Dispatch, "3", "frmCongenitalAnomaly"),
        nothing(Dispatch, "4"),
        form(Dispatch, "5", "frmFirstTrimesterV2"),
        // The older first-trimester layout's own code: its saved result reopens in it.
        form(Dispatch, "5V1", "frmFirstTrimesterV1"),
        form(Dispatch, "6", "frmGynecologicUS"),
        form(Dispatch, "7", "frmHSSG"),
        form(Dispatch, "8", "frmTwin"),
        form(Dispatch, "9", "frmTwinFirstTri"),
        form(Dispatch, "10", "frmBiophysicalScoring"),
        form(Dispatch, "11", "frmFetoPlacentalDopplerVelocimetry"),
        nothing(Dispatch, "12"),
        form(Dispatch, "13", "frmSecondThirdTriUS_V1"),
        // Only the format list names it; the dispatcher opens what it saved.
        form(Dispatch, "14", "frmBiophysicalProfileScoring"),
        form(Dispatch, "15", "frmBPSDoppler"),
        form(Dispatch, "T", "frmTVS_V1"),
        form(Dispatch, "O", "frmObstetrics"),
        form(Dispatch, "F", "frmFetalAnomalies"),
        form(Dispatch, "B", "frmBiophysical"),
        form(Dispatch, "16", "frmGynecologicWithColorFlow"),
        form(Dispatch, "TV2", "frmTVS_V2"),
        form(Dispatch, "P", "frmPelvis"),
        form(Dispatch, "A", "frmCoronaryAngiogram"),
        form(Dispatch, "E", "frmCoronaryAngiogram"),
        form(Dispatch, "D", "frmDopplerVelocity"),
        form(Dispatch, "C", "frmCongenitalAnomality"),
        loader("1N", "LoadNuclearNarrativeResult"),
        loader("2N", "LoadNuclearGfrResult"),
        loader("3N", "LoadNuclearMpiResult"),
        loader("4N", "LoadNuclearRadioImmunoResult"),
        // The older worklist's format list.
        form(FormatList, "2", "frmObstetrics"),
        form(FormatList, "3", "frmCongenitalAnomaly"),
        form(FormatList, "4", "frmBiophysical"),
        form(FormatList, "5", "frmFirstTrimesterV1"),
        form(FormatList, "6", "frmGynecologicUS"),
        form(FormatList, "7", "frmHSSG"),
        form(FormatList, "8", "frmTwin"),
        form(FormatList, "9", "frmTwinFirstTri"),
        form(FormatList, "10", "frmBiophysicalScoring"),
        form(FormatList, "11", "frmFetoPlacentalDopplerVelocimetry"),
        form(FormatList, "12", "frmFetalAnomalies"),
        form(FormatList, "13", "frmSecondThirdTriUS_V1"),
        form(FormatList, "14", "frmBiophysicalProfileScoring"),
        form(FormatList, "15", "frmBPSDoppler"),
        // "16", the colour-flow form's own code, opens nothing from the list:
        // the dispatcher opens the form for a request of that format.
    };
}

} // namespace

const QList<FormatEntry>& formatRegistry()
{
    static const QList<FormatEntry> registry = buildRegistry();
    return registry;
}

const FormatEntry* formatEntry(Numbering numbering, const QString& code)
{
    for (const FormatEntry& e : formatRegistry())
        if (e.numbering == numbering && e.code == code)
            return &e;
    return nullptr;
}

QList<FormatEntry> formatEntries(Numbering numbering)
{
    QList<FormatEntry> out;
    for (const FormatEntry& e : formatRegistry())
        if (e.numbering == numbering)
            out << e;
    return out;
}

Numbering ownNumbering(Frame frame)
{
    switch (frame) {
    case Frame::Newer:
        break;
    case Frame::Older:
        return Numbering::Dispatch;
    }
    return Numbering::Template;
}

} // namespace talvir::forms
