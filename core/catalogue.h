// The data item catalogue: one row per item number 0..600 with its name, its kind,
// whether callers type its value, and where the value is read. Names are handed out
// padded with blanks to 28 characters; a name beginning with '!' marks an item that
// holds no value.
#pragma once

#include <cstdint>
#include <string>

#include "core/fixed_record.h"
#include "core/host_format.h"
#include "core/mci_record.h"

namespace vext {

constexpr int kItemNameWidth = 28;
constexpr int kLastItem = 600;

// What an item yields. A parameter item resolves to a text or a number.
enum ItemKind : std::uint8_t { KindNone, KindText, KindNumber, KindFile, KindParameter };

// Where an item's value is read; the row's fields name the exact place.
enum class ItemSource : std::uint8_t {
  None,        // no value; a text item without a field gives the empty text
  User,        // the current user's field `user`
  UserName,    // the same, every word capitalised
  AreaCode,    // the first three characters of `user`
  Option,      // the text of command-line option `arg`
  Shortfall,   // how far `user` falls short of the loaded level's `requirement`
  Prompt,      // the host's prompt string of the item's number
  AnswerFile,  // the last line of the answer file that the MCI record names
  Profile,     // field `profile` of the validation profile of letter 'A' + arg
  Parameter,   // option `arg`: its text, or its number when the text is empty
  System,      // the system record's field `system`
  Macro,       // sysop macro `arg` (1..10)
};

struct ItemRow {
  std::int16_t number = 0;
  ItemKind kind = KindNone;
  // Values that callers type are shown as they stand: codes in them are never
  // expanded, so a caller's text cannot pull in the sysop's codes.
  bool callerTyped = false;
  ItemSource source = ItemSource::None;
  std::uint8_t arg = 0;
  HostField UserLayout::*user = nullptr;
  HostField SystemLayout::*system = nullptr;
  HostField ProfileLayout::*profile = nullptr;
  Int32Field requirement{};
  char name[kItemNameWidth + 1] = {};  // unpadded; empty where the item has no name
};

// The row of item; every number outside 0..600 shares one row without a value.
const ItemRow& CatalogueRow(int item);
ItemKind KindOfItem(int item);
bool IsCallerTyped(int item);
// The 28-character name of item. Item 150 is named rec's FileBaseName + ".ASW"; 0 is
// "!<not assigned>", numbers without a name "!<value out of range>".
std::string ItemName(int item, const MciRecord& rec);
// The same for items that do not need an MCI record (item 150 with an empty base name).
std::string ItemName(int item);

}  // namespace vext
