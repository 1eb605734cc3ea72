// The data item catalogue: for every item number its name and its kind. Names are
// handed out padded with blanks to 28 characters; a name beginning with '!' marks an
// item that holds no value.
#pragma once

#include <cstdint>
#include <string>

#include "core/mci_record.h"

namespace vext {

constexpr int kItemNameWidth = 28;

enum class CatalogueKind : std::uint8_t { Unassigned, Text, Number, File, Parameter };

// The kind of item by its range alone.
CatalogueKind KindOfItem(int item);
// The 28-character name of item. Item 150 is named rec's FileBaseName + ".ASW"; 0 is
// "!<not assigned>", numbers without a name "!<value out of range>".
std::string ItemName(int item, const MciRecord& rec);
// The same for items that do not need an MCI record (item 150 with an empty base name).
std::string ItemName(int item);

}  // namespace vext
