// The codes of the sample screen samples/sample_screen.ans and the answer file its
// &VO reads: one code of every kind of data item.
#pragma once

#include <filesystem>
#include <vector>

#include "core/mci_record.h"

namespace vext {

// Merges the screen's codes into mcis (kept in the order of their letters) and writes
// root/RG/MISC/VOTE.ASW. Prints the reason and returns false when the file cannot be
// written.
bool AddSampleScreen(const std::filesystem::path& root, std::vector<MciRecord>& mcis);

}  // namespace vext
