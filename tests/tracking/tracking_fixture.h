#pragma once
#include "../requests/entryforms_fixture.h"
#include "tracking/screens.h"

namespace talvir::test {

// The demo department's X-ray clerk in the X-ray section, with the entry
// forms' code search and the administrator prompt, and the request
// follow-up's screens registered.
class TrackingFixture : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        tracking::registerTrackingScreens();
        ui_->clear();
    }

    QString messages() const { return ui_->messages().join(" | "); }
};

} // namespace talvir::test
