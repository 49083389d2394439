#pragma once

namespace talvir::forms {

// The structured report forms: one form engine, its templates' frames and
// the member forms described on them
// by their form names. Called once at start-up.
void registerFormsScreens();

} // namespace talvir::forms
