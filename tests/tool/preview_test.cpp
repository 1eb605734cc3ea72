// The editor's preview of a caller's screens against command P itself: for the same
// user, every code's value and a whole file come out byte for byte as P writes them,
// while no file of the board changes and no answer file is deleted.
#include "tool/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/setup_record.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "tests/support/board.h"

namespace vext {
namespace {

using test::Board;
using test::PathExists;
using test::ReadFileText;
using test::WriteFileText;

constexpr char kVote[] = "No\r\nYes &NM\r\n";

class PreviewTest : public ::testing::Test {
 protected:
  Board board;

  void SetUp() override {
    board.AddUser("Sysop", "John Smith", [](UserRecord& u) {
      u.Set(UserRecord::AmountOfCredit, 25);
      // Typed by the caller: its code is shown as it stands.
      u.Set(UserRecord::CityState, "Codes &NM here");
    });
    board.AddUser("Zed", "Ann Lee", [](UserRecord& u) { u.Set(UserRecord::AmountOfCredit, 7); });
    board.System().Set(SystemRecord::BbsName, "The &NM Board");
    board.System().Set(SystemRecord::SysopMacro(1), "Macro: &CR &AN");
    board.AddMci("NM", 1).AddMci("CR", 24).AddMci("CI", 4).AddMci("BN", 513);
    board.AddMci("MA", 546).AddMci("AN", 150, "VOTE").AddMci("OP", 401);
    board.Write();
    WriteVote();
  }

  void WriteVote() { WriteFileText(board.MiscDir() + "/VOTE.ASW", kVote); }

  std::unique_ptr<CallerPreview> Open(const std::string& name) {
    std::string error;
    std::unique_ptr<CallerPreview> preview =
        CallerPreview::Open(LoadSetupFile("VEXTDATA.DAT"), name, error);
    EXPECT_TRUE(preview) << error;
    return preview;
  }

  // What P writes for the user and this text (the answer file put back afterwards).
  std::string WrittenByP(const std::string& user, const std::string& text,
                         const std::string& input = "IN.TXT") {
    WriteFileText(input, text);
    EXPECT_EQ(board.Run({"[" + user + "]", "P", input, "OUT.TXT", "NONVERBOSE"}), 0);
    std::string out = ReadFileText("OUT.TXT");
    WriteVote();
    return out;
  }
};

TEST_F(PreviewTest, EachCodeHasTheValuePWritesForIt) {
  for (const std::string user : {"Sysop", "ann lee"}) {
    std::unique_ptr<CallerPreview> preview = Open(user);
    ASSERT_TRUE(preview);
    // (Option codes are left out: a list of codes names no file, P's option 1.)
    for (const std::string letters : {"NM", "CR", "CI", "BN", "MA", "AN", "QQ"}) {
      std::string value, error;
      ASSERT_TRUE(preview->CodeValue(letters, value, error)) << error;
      EXPECT_EQ(value, WrittenByP(user, "&" + letters)) << user << " &" << letters;
      // Each asks for the answer file anew, and it is still there.
      EXPECT_TRUE(PathExists(board.MiscDir() + "/VOTE.ASW"));
    }
  }
  std::string value, error;
  ASSERT_TRUE(Open("zed")->CodeValue("AN", value, error));
  EXPECT_EQ(value, "Yes &NM");  // an answer line is not expanded again
  ASSERT_TRUE(Open("zed")->CodeValue("OP", value, error));
  EXPECT_EQ(value, "");
}

TEST_F(PreviewTest, AFileComesOutAsPWritesItAndNothingChanges) {
  const std::string screen =
      "\x1B[1;33mHello &nm (&CR credits) from &CI\r\n&BN &QQ &&&AN and &AN again\r\n"
      "&MA\r\n&OP\x1A trailer &NM";
  std::unique_ptr<CallerPreview> preview = Open("John Smith");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->Handle(), "Sysop");
  WriteFileText("SCREEN.ANS", screen);
  const auto withScreen = board.Snapshot();
  std::string text, error;
  bool cut = true;
  ASSERT_TRUE(preview->ExpandFile("SCREEN.ANS", 1 << 20, text, cut, error)) << error;
  EXPECT_FALSE(cut);
  EXPECT_EQ(board.Snapshot(), withScreen) << "the preview wrote or deleted a file";

  // P reads the answer file once in the file; the preview reads it as P does.
  const std::string byP = WrittenByP("Sysop", screen, "SCREEN.ANS");
  EXPECT_EQ(text, byP);
  EXPECT_NE(byP.find("Yes &NM and  again\r\nMacro: 25 \r\nSCREEN.ANS"), std::string::npos)
      << byP;

  // The same again: the preview consumed nothing.
  std::string again;
  ASSERT_TRUE(preview->ExpandFile("SCREEN.ANS", 1 << 20, again, cut, error)) << error;
  EXPECT_EQ(again, text);
}

TEST_F(PreviewTest, AHugeTextIsCutAtTheLimit) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "&NM has &CR. ";
  WriteFileText("BIG.TXT", big);
  const std::string byP = WrittenByP("Sysop", big);
  std::unique_ptr<CallerPreview> preview = Open("Sysop");
  ASSERT_TRUE(preview);
  for (std::size_t limit : {std::size_t{1000}, byP.size() - 1, byP.size()}) {
    std::string text, error;
    bool cut = false;
    ASSERT_TRUE(preview->ExpandFile("BIG.TXT", limit, text, cut, error)) << error;
    EXPECT_EQ(text, byP.substr(0, limit));
    EXPECT_EQ(cut, limit < byP.size()) << limit;
  }
}

TEST_F(PreviewTest, FailuresGiveTheToolsWords) {
  std::string error;
  const SetupRecord setup = LoadSetupFile("VEXTDATA.DAT");
  EXPECT_FALSE(CallerPreview::Open(setup, "Nobody", error));
  EXPECT_EQ(error, "User does not exist...");

  std::unique_ptr<CallerPreview> preview = Open("Zed");
  ASSERT_TRUE(preview);
  std::string text;
  bool cut = false;
  struct FileCase {
    std::string name;
    std::string line;
  };
  const std::vector<FileCase> files = {
      {"MISSING.ANS", "MISSING.ANS not found..."},
      {"C:\\RG\\DATA\\USERS.DAT", "C:\\RG\\DATA\\USERS.DAT is a data file of the BBS..."},
      {"VEXTMCI.DAT", "VEXTMCI.DAT is a data file of the BBS..."},
  };
  for (const FileCase& f : files) {
    EXPECT_FALSE(preview->ExpandFile(f.name, 1000, text, cut, error)) << f.name;
    EXPECT_EQ(error, f.line);
  }

  // A user record that cannot be read whole: the run-time error P would end with.
  test::Bytes users = board.UsersFile();
  users.resize(UserRecord::kSize + 100);
  test::WriteFileBytes(board.DataDir() + "/USERS.DAT", users);
  EXPECT_FALSE(CallerPreview::Open(setup, "Zed", error));
  EXPECT_EQ(error.rfind("Runtime error 100", 0), 0u) << error;

  std::remove((board.DataDir() + "/USERS.IDX").c_str());
  EXPECT_FALSE(CallerPreview::Open(setup, "Zed", error));
  EXPECT_EQ(error, "C:\\RG\\DATA\\USERS.IDX not found...");
}

}  // namespace
}  // namespace vext
