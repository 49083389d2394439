#pragma once

namespace talvir::forms {

// Registers RADIOLOGY..spForms_ResultLines (request number): the printed
// lines of the request's stored structured form (Ord, Page, Section, Label,
// Finding), laid out from the description of the form that stored them.
void registerFormReportLines();

} // namespace talvir::forms
