/*
 * Maps each of the two nuclear result tables to its name and to the fixed list of columns a save
 * may write, with the lists built once and handed out by reference.
 */
#include "server/nucleartables.h"

namespace talvir::server {

QString nuclearTableName(NuclearTable table)
{
    // Any value but Radio gets the general table here, as in nuclearResultColumns, so a new
    // enumerator needs its own case in both.
    return table == NuclearTable::Radio ? QStringLiteral("NUCLEAR..tbNucRadioResult")
                                        : QStringLiteral("NUCLEAR..tbNucResult");
}

const QStringList& radioAnalytes()
{
    // Each entry is itself a column name and also the stem of its "Normal" column, so a changed
    // spelling changes two columns.
    static const QStringList analytes = {
        "Calcitonin", "AntiTG", "TG",  "AntiTPO", "TSH", "FreeT4", "FreeT3",      "T4",       "T3",   "Progesterone",
        "Cortisol",   "DHEA",   "HGH", "HLH",     "HFSH", "AFP",   "BHCG",        "PSA",      "Osteocalcin",
        "CPeptide",   "SHBG",   "Insulin"};
    return analytes;
}

const QStringList& nuclearResultColumns(NuclearTable table)
{
    // What every form keeps: the case number, the request's people, the
    // technical report, weight and height.
    static const QStringList common = {"casenumber", "PatientType", "AttendingDocCode", "RequestDocCode", "ItemID",
                                       "dose",       "Radiopharmaceutical", "route", "Projections", "Weight", "Height"};
    // Copies the shared columns, then adds its own; the lambda runs only on the first call and
    // needs no capture because `common` is static.
    static const QStringList result = [] {
        QStringList c = common;
        // The narrative form.
        c << "Interpretation" << "conclusion" << "clinicalhistory" << "Remarks";
        // The renal study.
        c << "Isotope";
        // Numbered from 1: Left1 to Left7, then Right1 to Right7.
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Left%1").arg(i);
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Right%1").arg(i);
        c << "Scale";
        // Myocardial perfusion.
        c << "CardiologistCode" << "PROTOCOL" << "technique" << "stressdetails" << "stressimages" << "restingimages"
          << "quantitativedata" << "fraction" << "edv" << "esv" << "sv" << "wallmotion";
        return c;
    }();
    static const QStringList radio = [] {
        QStringList c = common;
        c << "Technologist";
        c << radioAnalytes();
        // A second pass puts the normals after all the results: TSH gives NormalTSH, and the list
        // comes to 11 + 1 + 22 + 22 = 56 columns.
        for (const QString& a : radioAnalytes())
            c << QStringLiteral("Normal") + a;
        return c;
    }();
    return table == NuclearTable::Radio ? radio : result;
}

} // namespace talvir::server
