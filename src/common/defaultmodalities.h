#pragma once
#include "common/sections.h"
#include "platform/settings/setting.h"

namespace talvir {

// The sections a workstation's list forms show by default: one flag per
// section under the section's modality key. A key not stored reads as
// ticked.
inline settings::Setting<bool> defaultModality(const SectionInfo& section)
{
    static const settings::Section kDefaultModalities{"ZEZAZIVOVIVUVOR", "DefaultModalities"};
    return {kDefaultModalities, section.modalityKey, true};
}

} // namespace talvir
