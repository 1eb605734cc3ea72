#include "samples/sample_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vext {

namespace {

struct ScreenCode {
  std::string_view letters;
  std::int16_t item;
  std::string_view baseName;
};

constexpr ScreenCode kScreenCodes[] = {
    {"BN", 513, ""},    // BBS name
    {"CI", 4, ""},      // city/state
    {"CR", 24, ""},     // credit
    {"DB", 25, ""},     // debit
    {"HN", 1, ""},      // handle, each word capitalised
    {"LC", 63, ""},     // credit still lacking for the loaded level (0 outside C)
    {"LN", 75, ""},     // prompt string "Logon note #1"
    {"LO", 20, ""},     // last on date
    {"MA", 546, ""},    // sysop macro 1
    {"OP", 403, ""},    // command-line option 3
    {"PH", 514, ""},    // BBS phone number
    {"RN", 2, ""},      // real name
    {"SL", 44, ""},     // security level
    {"SN", 515, ""},    // sysop's name
    {"TC", 596, ""},    // total calls
    {"TO", 30, ""},     // times on
    {"VD", 209, ""},    // validation profile D: description
    {"VN", 290, ""},    // validation profile D: new security level
    {"VO", 150, "VOTE"},  // last line of MISC\VOTE.ASW, read once
};

constexpr char kVoteAnswers[] = "No\r\nMaybe\r\nYes, more door games please!\r\n";

}  // namespace

bool AddSampleScreen(const std::filesystem::path& root, std::vector<MciRecord>& mcis) {
  for (const ScreenCode& code : kScreenCodes) {
    MciRecord rec;
    rec.Set(MciRecord::Letters, code.letters);
    rec.Set(MciRecord::ItemNumber, code.item);
    rec.Set(MciRecord::FileBaseName, code.baseName);
    std::string letters(code.letters);
    auto at = std::find_if(mcis.begin(), mcis.end(), [&](const MciRecord& m) {
      return m.Get(MciRecord::Letters) >= letters;
    });
    if (at != mcis.end() && at->Get(MciRecord::Letters) == letters)
      *at = rec;
    else
      mcis.insert(at, rec);
  }
  const std::filesystem::path vote = root / "RG/MISC/VOTE.ASW";
  std::FILE* f = std::fopen(vote.string().c_str(), "wb");
  const std::size_t size = sizeof kVoteAnswers - 1;
  bool ok = f && std::fwrite(kVoteAnswers, 1, size, f) == size;
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "vext-sample-board: cannot write %s\n", vote.string().c_str());
  return ok;
}

}  // namespace vext
