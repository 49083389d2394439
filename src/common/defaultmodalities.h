#pragma once
#include "common/sections.h"
#include "platform/settings/setting.h"

namespace talvir {

// The sections a workstation's list forms show by default: one flag per
// section under the section's modality key. A key not stored reads as
// `whenUnset` (ticked, unless a form's design says otherwise).
inline settings::Setting<bool> defaultModality(const SectionInfo& section, bool whenUnset = true)
{
    static const settings::Section kDefaultModalities{"ZEZAZIVOVIVUVOR", "DefaultModalities"};
    return {kDefaultModalities, section.modalityKey, whenUnset};
}

} // namespace talvir
