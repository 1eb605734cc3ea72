#include "spool/service.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/index_record.h"
#include "platform/record_file.h"
#include "spool/request.h"
#include "spool/spool_files.h"
#include "tests/support/board.h"
#include "tests/support/host_board.h"

namespace vext::spool {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Gen;
using test::HostBoard;

std::string ReadText(const fs::path& path) {
  const Bytes bytes = test::ReadFileBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  test::WriteFileBytes(path.string(), Bytes(text.begin(), text.end()));
}

// Splits the tail at each blank: "[John Smith] R 100" gives the lines "=[John", "=Smith]", "=R"
// and "=100". Two blanks in a row give an empty parameter, but a blank at the very end gives none.
std::string Request(int node, const std::string& tail) {
  std::string text = "VEXT1\r\n=" + std::to_string(node) + "\r\n";
  std::size_t at = 0;
  while (at < tail.size()) {
    const std::size_t blank = tail.find(' ', at);
    // At the last word blank is npos, and substr cuts the oversized count down to the end of the
    // string.
    text += "=" + tail.substr(at, blank - at) + "\r\n";
    at = blank == std::string::npos ? tail.size() : blank + 1;
  }
  return text + "END\r\n";
}

// The service on a spool folder of its own, in a thread, for one test; the board's
// add-on directory is the current directory already. Its log is kept.
class RunningService {
 public:
  explicit RunningService(int maxAge = 30, const std::function<void(ServiceOptions&)>& change = {}) {
    options_.spoolDir = spool_.path();
    options_.maxAgeSeconds = maxAge;
    options_.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> hold(logMutex_);
      log_.push_back(line);
    };
    if (change) change(options_);
    service_ = std::make_unique<Service>(options_);
  }
  ~RunningService() { Stop(); }
  void Start() {
    thread_ = std::thread([this] {
      service_->Run();
      returned_ = true;
    });
  }
  bool Returned() const { return returned_; }
  void AskToStop() { service_->Stop(); }
  void Stop() {
    if (!thread_.joinable()) return;
    service_->Stop();
    thread_.join();
  }
  // Stops, and ends the service's hold on the folder.
  void Close() {
    Stop();
    service_.reset();
  }
  const Service& service() const { return *service_; }
  const ServiceOptions& options() const { return options_; }
  fs::path Dir() const { return spool_.path(); }
  fs::path File(int node, const char* kind) const { return NodeFile(spool_.path(), node, kind); }
  void Send(int node, const std::string& text) {
    WriteText(File(node, "NEW"), text);
    fs::rename(File(node, "NEW"), File(node, "REQ"));
  }
  // The answer's text and exit code, once its exit code can be read ("" and -1 after
  // 10 s). Under wine a file just renamed into place may not open at once.
  std::pair<std::string, int> Answer(int node) const {
    std::string code;
    for (int i = 0; i < 1000 && (code = ReadText(File(node, "END"))).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (code.empty()) return {"", -1};
    return {ReadText(File(node, "TXT")), std::stoi(code)};
  }
  // As the batch does once it has shown the answer.
  void TakeAnswer(int node) const {
    fs::remove(File(node, "TXT"));
    fs::remove(File(node, "END"));
  }
  // The log's lines that hold part.
  std::vector<std::string> LogLines(const std::string& part) {
    std::lock_guard<std::mutex> hold(logMutex_);
    std::vector<std::string> lines;
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
  }

 private:
  test::TempDir spool_;
  ServiceOptions options_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  std::atomic<bool> returned_{false};
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

std::int64_t Credit(const HostBoard& board, int user) {
  return test::GetInt(board.ReadUser(user), board.user.credit, 4);
}

// The order fixes the record numbers 0, 1 and 2 that Credit is given. In brackets the second
// handle reads "[x] D]", which careless parsing would take as user x followed by the command D;
// the third user is there to be hit by that mistake.
void AddCallers(HostBoard& board) {
  board.AddUser("Sysop", "John Smith");
  board.AddUser("x] D", "Joe Bracket");
  board.AddUser("x", "Joe Plain");
}

TEST(ServiceTest, AnswersARequestAsADirectRunWould) {
  int directCode;
  std::string directText;
  {
    // This board is gone before the spool's board is built; only the code and text of the direct
    // run remain for the comparison.
    HostBoard direct(Gen::G4);
    AddCallers(direct);
    direct.Write();
    directCode = direct.Run({"[John", "Smith]", "R", "100"});
    // Passed through AnswerText because the service's answer has that treatment too; the raw
    // output would differ in its line ends.
    directText = AnswerText(direct.board.Output());
  }
  HostBoard board(Gen::G4);
  AddCallers(board);
  board.Write();
  RunningService service;
  service.Start();
  service.Send(1, Request(1, "[John Smith] R 100"));
  const auto [text, code] = service.Answer(1);
  EXPECT_EQ(code, directCode);
  EXPECT_EQ(text, directText);
  EXPECT_EQ(Credit(board, 0), 100);
  EXPECT_FALSE(fs::exists(service.File(1, "RUN")));
}

TEST(ServiceTest, PrintsToStandardOutputIntoTheAnswerNotTheServices) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  WriteText(fs::current_path() / "SCREEN.TXT", "Hello there\r\n");
  RunningService service;
  // The capture begins before the service's thread starts and is read after that thread is joined,
  // so none of the service's output can slip past it.
  testing::internal::CaptureStdout();
  service.Start();
  // No output name: standard output. (An empty word at the end cannot be written.)
  service.Send(1, Request(1, "[Sysop] P SCREEN.TXT"));
  const auto [text, code] = service.Answer(1);
  service.Stop();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(text.starts_with("Hello there\r\n")) << text;
  EXPECT_NE(text.find("Processing text files..."), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(service.File(1, "ST0")));
}

TEST(ServiceTest, RefusesMalformedRequestsAndRunsNothing) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  const Bytes before = board.UsersFile();
  RunningService service;
  service.Start();
  const std::pair<int, std::string> requests[] = {
      {1, "VEXT1\r\n=1\r\n=[Sysop]\r\n=R\r\n=5"},               // half written
      {2, "[Sysop] R 5\r\n"},                                     // not of the format
      {3, Request(3, "[Sysop] W a\x07" "b")},                     // a control byte
      {4, Request(4, "[Sysop] W " + std::string(130, 'x'))},      // over 127
      {5, Request(6, "[Sysop] R 5")},                             // another node's
  };
  // All five are sent before any answer is awaited, so the service has several nodes' requests
  // pending together.
  for (const auto& [node, text] : requests) service.Send(node, text);
  for (const auto& [node, text] : requests) {
    const auto [answer, code] = service.Answer(node);
    EXPECT_EQ(code, kNotRun) << node;
    EXPECT_NE(answer.find("Nothing was run."), std::string::npos) << answer;
  }
  // Comparing the whole users file catches a change to any user, not just to the one named in the
  // requests.
  EXPECT_EQ(board.UsersFile(), before);
}

// What a kill leaves at each step of a request, as the next start finds it.
TEST(ServiceTest, StartUpAnswersWhatAKillLeftAndClearsItsTemporaryFiles) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  RunningService service;
  // Taken, its run under way: it may have done part of its work.
  WriteText(service.File(1, "RUN"), Request(1, "[Sysop] R 5"));
  WriteText(service.File(1, "ST0"), "half of P's output");
  // Answered by a version that put VEXT.END in place before it removed VEXT.RUN.
  WriteText(service.File(2, "RUN"), Request(2, "[Sysop] R 5"));
  WriteText(service.File(2, "TXT"), "done\r\n");
  WriteText(service.File(2, "END"), "0\r\n");
  // Answered but for the last rename: VEXT.RUN holds the exit code.
  WriteText(service.File(3, "TXT"), "Crediting SYSOP5 credits...\r\n");
  WriteText(service.File(3, "RUN"), "0\r\n");
  // Cut short while it wrote its answer.
  WriteText(service.File(4, "ST1"), "half an answ");
  WriteText(service.File(4, "ST2"), "");
  service.Start();
  const auto [text, code] = service.Answer(1);
  EXPECT_EQ(code, kCutShort);
  EXPECT_NE(text.find("may or may not have taken effect"), std::string::npos) << text;
  EXPECT_EQ(text.find("Nothing was run"), std::string::npos) << text;
  EXPECT_EQ(service.Answer(2), (std::pair<std::string, int>{"done\r\n", 0}));
  EXPECT_EQ(service.Answer(3), (std::pair<std::string, int>{"Crediting SYSOP5 credits...\r\n", 0}));
  service.Stop();
  for (int node : {1, 2, 3, 4})
    for (const char* kind : {"RUN", "ST0", "ST1", "ST2"})
      EXPECT_FALSE(fs::exists(service.File(node, kind))) << node << kind;
  EXPECT_FALSE(fs::exists(service.File(4, "END")));
  EXPECT_EQ(Credit(board, 0), 0);
}

TEST(ServiceTest, ARequestOlderThanTheWaitIsDiscarded) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  RunningService service(5);
  service.Send(1, Request(1, "[Sysop] R 5"));
  // Set back 60 seconds against a limit of 5, and before Start, so the service never sees the
  // request as fresh.
  fs::last_write_time(service.File(1, "REQ"), fs::file_time_type::clock::now() - std::chrono::seconds(60));
  service.Send(2, Request(2, "[Sysop] R 7"));
  service.Start();
  // A discarded request leaves no answer to wait for, so node 2's fresh one shows that the service
  // has been at work. A credit of 7 rather than 12 then proves the old one was not run.
  EXPECT_EQ(service.Answer(2).second, 0);
  service.Stop();
  EXPECT_FALSE(fs::exists(service.File(1, "REQ")));
  EXPECT_FALSE(fs::exists(service.File(1, "END")));
  EXPECT_EQ(Credit(board, 0), 7);
}

TEST(ServiceTest, AStopEndsTheServiceAfterTheRequestUnderWay) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  RunningService service;
  service.Start();
  service.Send(1, Request(1, "[Sysop] R 5"));
  service.Stop();
  // Either answered whole or not taken at all; never taken and left unanswered.
  const bool answered = fs::exists(service.File(1, "END"));
  // The stop may come before or after the service takes the request, so both outcomes pass, but
  // exactly one of END and REQ may exist. The credit must agree: 5 if answered, 0 if not.
  EXPECT_EQ(answered, !fs::exists(service.File(1, "REQ")));
  EXPECT_FALSE(fs::exists(service.File(1, "RUN")));
  EXPECT_EQ(Credit(board, 0), answered ? 5 : 0);
}

TEST(ServiceTest, ServesNodesAtOnceAndAStopWaitsForTheRunUnderWay) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  // Another run holds the sysop's record, so node 1's run for him waits.
  std::optional<RecordFile> held =
      RecordFile::Open(board.board.DataDir() + "/USERS.DAT", board.user.size);
  // Record 0 is the Sysop, so only runs that need his record have to wait; node 2's request is for
  // record 2.
  held->LockRecords(0);
  RunningService service;
  service.Start();
  service.Send(1, Request(1, "[Sysop] R 5"));
  // Lets node 1's run start and reach the lock first, so that node 2's answer really has to
  // overtake it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  service.Send(2, Request(2, "[x] R 7"));
  EXPECT_EQ(service.Answer(2).second, 0);
  EXPECT_FALSE(fs::exists(service.File(1, "END")));
  service.AskToStop();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The stop was asked for 200 milliseconds ago, yet Run must not return while node 1's run still
  // waits for the record.
  EXPECT_FALSE(service.Returned());
  // Releases the record. This has to come before the calls below, since node 1's answer and the
  // joining Stop both depend on that run finishing.
  held->Close();
  EXPECT_EQ(service.Answer(1).second, 0);
  service.Stop();
  EXPECT_TRUE(service.Returned());
  EXPECT_EQ(Credit(board, 0), 5);
  EXPECT_EQ(Credit(board, 2), 7);
}

// The node form on a multinode board: node 1 has "x] D" (record 1) on line, node 2 is
// active with nobody, node 3 has a user but is not active.
struct NodeCase {
  const char* name;
  Gen gen;
  bool multinode;
  int node;
  const char* says;  // in the answer
  std::int64_t credit;  // of "x] D" afterwards
};
void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.name; }

class NodeFormTest : public testing::TestWithParam<NodeCase> {};

TEST_P(NodeFormTest, TakesTheCallerFromTheNodeFile) {
  const NodeCase& c = GetParam();
  HostBoard board(c.gen);
  AddCallers(board);
  // The multinode switch lies at a different offset in G2h than in the other generations used
  // here; G0 is left untouched.
  if (c.gen != Gen::G0) board.system[c.gen == Gen::G2h ? 1800 : 1798] = c.multinode ? 1 : 0;
  board.Write();
  // Three node records of 228 bytes, with the user in the first two bytes and the active flag at
  // byte 128. Node 2 keeps user 0, which must be read as nobody and not as record 0, the Sysop.
  test::Rec nodes(3 * 228, 0);
  test::PutInt(nodes, 0, 2, 1);
  nodes[128] = 1;
  nodes[228 + 128] = 1;
  test::PutInt(nodes, 2 * 228, 2, 1);
  test::WriteFileBytes(board.board.DataDir() + "/MULTNODE.DAT", nodes);
  // Taken before the service starts, to show at the end that the handle "x] D" did not set off a
  // deletion.
  const Bytes index = test::ReadFileBytes(board.board.DataDir() + "/USERS.IDX");

  RunningService service;
  service.Start();
  // The "*" stands where the bracketed name would be and has the caller looked up by node.
  service.Send(c.node, Request(c.node, "* R 5"));
  const auto [text, code] = service.Answer(c.node);
  EXPECT_NE(text.find(c.says), std::string::npos) << text;
  EXPECT_EQ(Credit(board, 1), c.credit);
  // Nobody was deleted: user X is still there.
  EXPECT_EQ(test::ReadFileBytes(board.board.DataDir() + "/USERS.IDX"), index);
}

// Only the first two cases credit anything; in the others the run must say why and leave the
// credit at 0. Node 9 would need 9 * 228 = 2052 bytes, but the node file has 684, so it counts as
// a node with nobody on line.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeFormTest,
    testing::Values(
        NodeCase{"G4", Gen::G4, true, 1, "Crediting X] D5 credits", 5},
        NodeCase{"G2h", Gen::G2h, true, 1, "Crediting X] D5 credits", 5},
        NodeCase{"MultinodeOff", Gen::G4, false, 1, "does not run multinode", 0},
        NodeCase{"NobodyOnTheNode", Gen::G4, true, 2, "No user is on line at node 2", 0},
        NodeCase{"NodeNotActive", Gen::G4, true, 3, "No user is on line at node 3", 0},
        NodeCase{"NodeBeyondTheFile", Gen::G2, true, 9, "No user is on line at node 9", 0},
        NodeCase{"HostWithoutNodeFile", Gen::G0, true, 1, "keeps no node file", 0}),
    [](const auto& info) { return info.param.name; });

// The node form on a board where names are shared: node 1 has "Mary Jones" (record 3)
// on line, whose handle is the real name of Night Owl (record 1); node 2 has a deleted
// user, node 3 a record past the end of USERS.DAT.
struct RecordCase {
  const char* name;
  int node;
  const char* words;
  bool withoutIndex;  // USERS.IDX removed first
  int code;
  std::vector<const char*> says;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class NodeRecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(NodeRecordTest, ActsOnTheRecordTheNodeNames) {
  const RecordCase& c = GetParam();
  HostBoard board(Gen::G4);
  board.AddUser("Sysop", "John Smith").AddUser("Night Owl", "Mary Jones").AddUser("Zephyr", "Tom Baker");
  board.AddUser("Mary Jones", "Ann Other").AddUser("Gone", "Old Timer", [&](test::Rec& u) {
    u[board.user.statusFlags] |= 0x02;  // deleted
  });
  board.system[1798] = 1;
  board.Write();
  test::Rec nodes(3 * 228, 0);
  for (const auto& [node, user] : {std::pair{0, 3}, std::pair{1, 4}, std::pair{2, 9}}) {
    test::PutInt(nodes, node * 228, 2, user);
    nodes[node * 228 + 128] = 1;
  }
  test::WriteFileBytes(board.board.DataDir() + "/MULTNODE.DAT", nodes);
  if (c.withoutIndex) fs::remove(board.board.DataDir() + "/USERS.IDX");
  const Bytes users = board.UsersFile();

  RunningService service;
  service.Start();
  service.Send(c.node, Request(c.node, c.words));
  const auto [text, code] = service.Answer(c.node);
  EXPECT_EQ(code, c.code) << text;
  for (const char* part : c.says) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  if (c.code != 0) {
    EXPECT_EQ(board.UsersFile(), users);
  }
  EXPECT_EQ(Credit(board, 1), 0) << "Night Owl";
  if (std::string(c.words).ends_with("D")) {
    EXPECT_EQ(board.ReadUser(3)[board.user.statusFlags] & 0x02, 0x02);
    EXPECT_EQ(board.ReadUser(1)[board.user.statusFlags] & 0x02, 0);
    // Night Owl keeps his real name's entry; only Mary Jones's own are marked.
    for (const UserIndexRecord& entry : board.board.ReadIndex())
      EXPECT_EQ(entry.Get(UserIndexRecord::IdxDeleted), entry.Get(UserIndexRecord::IdxUserNum) == 3)
          << entry.Get(UserIndexRecord::IdxName);
  } else if (c.code == 0) {
    EXPECT_EQ(Credit(board, 3), 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeRecordTest,
    testing::Values(
        RecordCase{"HandleThatIsAnotherUsersRealName", 1, "* R 10", false, 0,
                   {" UserName  : Mary Jones\r\n UserNum   : 3\r\n", "Crediting MARY JONES10 credits"}},
        RecordCase{"DeletedOnlyHimself", 1, "* D", false, 0, {"Deleting Mary Jones in USERS.DAT"}},
        RecordCase{"NoNameIsLookedUp", 1, "* R 10", true, 0, {" UserNum   : 3\r\n"}},
        RecordCase{"DeletedUser", 2, "* R 10", false, 3, {"User does not exist..."}},
        RecordCase{"RecordPastTheEnd", 3, "* R 10", false, 3, {"User does not exist..."}}),
    [](const auto& info) { return info.param.name; });

// What a broken or hostile writer may leave as VEXT.REQ: refused in the answer with
// the reason, nothing run, nothing outside the spool folder read, and the name
// cleared (a directory moved aside whole), so that the node's next request is served.
struct BadRequestCase {
  const char* name;
  std::function<void(const fs::path& request, const fs::path& outside)> make;
  const char* says;
  bool movedAside;
};
void PrintTo(const BadRequestCase& c, std::ostream* os) { *os << c.name; }

class BadRequestTest : public testing::TestWithParam<BadRequestCase> {};

TEST_P(BadRequestTest, IsRefusedAndTheNodeServedAgain) {
  const BadRequestCase& c = GetParam();
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  const Bytes users = board.UsersFile();
  test::TempDir outsideDir;
  const fs::path outside = fs::path(outsideDir.path()) / "secret.txt";
  WriteText(outside, "VEXT1\r\n=the secret first line\r\nEND\r\n");
  RunningService service;
  fs::create_directories(service.File(1, "REQ").parent_path());
  c.make(service.File(1, "REQ"), outside);
  service.Start();
  const auto [text, code] = service.Answer(1);
  EXPECT_EQ(code, kNotRun);
  EXPECT_NE(text.find(c.says), std::string::npos) << text;
  EXPECT_NE(text.find("Nothing was run."), std::string::npos) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(board.UsersFile(), users);
  EXPECT_EQ(ReadText(outside), "VEXT1\r\n=the secret first line\r\nEND\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(service.File(1, "REQ"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(service.File(1, "RUN"))));
  EXPECT_EQ(fs::exists(service.Dir() / "1" / "REFUSED.001"), c.movedAside);
  service.TakeAnswer(1);

  service.Send(1, Request(1, "[Sysop] R 5"));
  EXPECT_EQ(service.Answer(1).second, 0);
  EXPECT_EQ(Credit(board, 0), 5);
}

const BadRequestCase kBadRequests[] = {
    {"DirectoryHoldingAFile",
     [](const fs::path& request, const fs::path&) { WriteText(request / "VEXT.REQ", Request(1, "[Sysop] R 9")); },
     "The request is a directory.", true},
    {"EmptyDirectory", [](const fs::path& request, const fs::path&) { fs::create_directory(request); },
     "The request is a directory.", true},
    {"OverTheSizeLimit",
     [](const fs::path& request, const fs::path&) {
       WriteText(request, Request(1, "[Sysop] R 9") + std::string(9000, 'x'));
     },
     "The request is longer than 8192 bytes.", false},
#ifndef _WIN32
    {"NamedPipe", [](const fs::path& request, const fs::path&) { ASSERT_EQ(mkfifo(request.c_str(), 0600), 0); },
     "The request is a named pipe.", false},
    {"LinkToAFileOutside",
     [](const fs::path& request, const fs::path& outside) { fs::create_symlink(outside, request); },
     "The request is a link, which is not followed.", false},
    {"LinkToADirectory",
     [](const fs::path& request, const fs::path& outside) {
       fs::create_directory_symlink(outside.parent_path(), request);
     },
     "The request is a link, which is not followed.", false},
    {"LinkToNothing",
     [](const fs::path& request, const fs::path& outside) { fs::create_symlink(outside / "none", request); },
     "The request is a link, which is not followed.", false},
    {"HardLinkToAFileOutside",
     [](const fs::path& request, const fs::path& outside) { fs::create_hard_link(outside, request); },
     "The request has another name as well (a hard link)", false},
#endif
};

INSTANTIATE_TEST_SUITE_P(Kinds, BadRequestTest, testing::ValuesIn(kBadRequests),
                         [](const auto& info) { return info.param.name; });

// Node folders are 1 to 999 as written: "01" beside "1" is left alone, even with a
// request in both at the same moment (once served as node 1 too, and the two
// threads of one node ended the service).
TEST(ServiceTest, OnlyFoldersNamedByTheNodeNumberAreServed) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  test::TempDir elsewhere;
  RunningService service;
  const std::vector<std::string> others = {"01", "001", "0", "1000", "x1"};
  for (const std::string& name : others) WriteText(service.Dir() / name / "VEXT.REQ", Request(1, "[Sysop] R 100"));
#ifndef _WIN32
  // A node folder that is a link to a folder elsewhere.
  WriteText(fs::path(elsewhere.path()) / "VEXT.REQ", Request(7, "[Sysop] R 100"));
  fs::create_directory_symlink(elsewhere.path(), service.Dir() / "7");
#endif
  service.Send(1, Request(1, "[Sysop] R 5"));
  service.Start();
  for (int round = 1; round <= 3; ++round) {
    EXPECT_EQ(service.Answer(1).second, 0) << round;
    service.TakeAnswer(1);
    if (round < 3) service.Send(1, Request(1, "[Sysop] R 5"));
  }
  // Looked at for more than a second, at every request, and logged once.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  service.Stop();
  EXPECT_EQ(Credit(board, 0), 15);
  for (const std::string& name : others) {
    EXPECT_TRUE(fs::exists(service.Dir() / name / "VEXT.REQ")) << name;
    EXPECT_FALSE(fs::exists(service.Dir() / name / "VEXT.END")) << name;
    EXPECT_EQ(service.LogLines("\"" + name + "\"").size(), 1u) << name;
  }
#ifndef _WIN32
  EXPECT_TRUE(fs::exists(fs::path(elsewhere.path()) / "VEXT.REQ"));
  EXPECT_FALSE(fs::exists(fs::path(elsewhere.path()) / "VEXT.END"));
  EXPECT_EQ(service.LogLines("node folder 7 is a link").size(), 1u);
#endif
}

// A second service on the folder (the unit's and one started by hand) once answered
// the first one's request under way as cut short, and the first answered it again.
TEST(ServiceTest, ASecondServiceOnTheFolderEndsBeforeItTouchesAnything) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  std::optional<RecordFile> held =
      RecordFile::Open(board.board.DataDir() + "/USERS.DAT", board.user.size);
  held->LockRecords(0);
  std::atomic<bool> waiting{false};
  RunningService service(30, [&](ServiceOptions& o) { o.hooks.userLockWait = [&] { waiting = true; }; });
  service.Start();
  service.Send(1, Request(1, "[Sysop] R 5"));
  for (int i = 0; i < 1000 && !waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(waiting);

  ServiceOptions second = service.options();
  try {
    Service other(second);
    FAIL() << "a second service took the folder";
  } catch (const FolderInUse& e) {
    EXPECT_NE(std::string(e.what()).find("served already by vext-spool process " +
                                         std::to_string(CurrentProcessId())),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(fs::exists(service.File(1, "RUN")));
  EXPECT_FALSE(fs::exists(service.File(1, "END")));
  held->Close();
  EXPECT_EQ(service.Answer(1).second, 0);
  service.Stop();
  EXPECT_EQ(service.LogLines("node 1:").size(), 1u);
  EXPECT_EQ(Credit(board, 0), 5);
  // Free again once the first has ended.
  service.Close();
  EXPECT_NO_THROW(Service{second});
}

// A run that waits for a record a node holds, past the stop's wait: the stop answers
// it as cut short and returns; the run, let go later, takes effect, and its thread
// writes no second answer.
TEST(ServiceTest, AStopEndsInTimeWhateverARunIsDoing) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  std::optional<RecordFile> held =
      RecordFile::Open(board.board.DataDir() + "/USERS.DAT", board.user.size);
  held->LockRecords(0);
  std::atomic<bool> waiting{false};
  RunningService service(30, [&](ServiceOptions& o) {
    o.stopWaitMs = 300;
    o.slowRunMs = 200;
    o.hooks.userLockWait = [&] { waiting = true; };
  });
  service.Start();
  service.Send(1, Request(1, "[Sysop] R 5"));
  for (int i = 0; i < 1000 && !waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(waiting);
  // A run that long is logged, once, at the service's next looks (one a second).
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  EXPECT_EQ(service.LogLines("node 1: its run has been under way").size(), 1u);
  service.AskToStop();
  for (int i = 0; i < 300 && !service.Returned(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(service.Returned());
  EXPECT_EQ(service.service().Abandoned(), 1);
  const auto [text, code] = service.Answer(1);
  EXPECT_EQ(code, kCutShort);
  EXPECT_NE(text.find("may or may not have taken effect"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(service.File(1, "RUN")));

  // Its P output file goes last, once the run has let the record go.
  ASSERT_TRUE(fs::exists(service.File(1, "ST0")));
  held->Close();
  for (int i = 0; i < 1000 && fs::exists(service.File(1, "ST0")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Credit(board, 0), 5);
  EXPECT_EQ(service.Answer(1), (std::pair<std::string, int>{text, kCutShort}));
}

// The batch sends nothing while VEXT.RUN is there: as soon as VEXT.END appears it
// must be gone (once, in 200 requests sent as fast as a program can, it was not).
TEST(ServiceTest, ARequestSentAsSoonAsTheAnswerAppearsIsTaken) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  RunningService service;
  service.Start();
  constexpr int kRequests = 200;
  int busy = 0;
  for (int k = 0; k < kRequests; ++k) {
    service.Send(1, Request(1, "[Sysop] R 1"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(service.File(1, "END")) && std::chrono::steady_clock::now() < deadline) {
    }
    if (fs::exists(service.File(1, "RUN"))) ++busy;
    ASSERT_EQ(service.Answer(1).second, 0) << k;
    service.TakeAnswer(1);
  }
  service.Stop();
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(Credit(board, 0), kRequests);
}

// What a run throws beyond the tool's own errors is answered with its reason; the
// service, and the node, go on.
TEST(ServiceTest, ARunThatThrowsIsAnsweredWithTheReason) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  std::atomic<int> writes{0};
  RunningService service(30, [&](ServiceOptions& o) {
    o.hooks.beforeUserWrite = [&] {
      if (++writes == 1) throw std::runtime_error("the disk caught fire");
      if (writes == 2) throw 42;
    };
  });
  service.Start();
  const char* reasons[] = {"The run ended at a fault: the disk caught fire.",
                           "The run ended at a fault: an exception of no known kind."};
  for (const char* reason : reasons) {
    service.Send(1, Request(1, "[Sysop] R 5"));
    const auto [text, code] = service.Answer(1);
    EXPECT_EQ(code, kNotRun);
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    service.TakeAnswer(1);
  }
  service.Send(1, Request(1, "[Sysop] R 7"));
  EXPECT_EQ(service.Answer(1).second, 0);
  EXPECT_EQ(Credit(board, 0), 7);
}

#ifndef _WIN32
// The node's folder removed while its request runs: the answer cannot be written,
// the log says so, and the node is served again once the batch has made its folder.
TEST(ServiceTest, AFolderGoneUnderARunIsLoggedAndTheNodeServedAgain) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  fs::path nodeDir;
  std::atomic<int> writes{0};
  RunningService service(30, [&](ServiceOptions& o) {
    nodeDir = o.spoolDir / "1";
    o.hooks.beforeUserWrite = [&] {
      if (++writes == 1) fs::remove_all(nodeDir);
    };
  });
  service.Start();
  service.Send(1, Request(1, "[Sysop] R 5"));
  for (int i = 0; i < 1000 && service.LogLines("the answer cannot be written").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(service.LogLines("node 1: the answer cannot be written").size(), 1u);
  service.Send(1, Request(1, "[Sysop] R 7"));
  EXPECT_EQ(service.Answer(1).second, 0);
  EXPECT_EQ(Credit(board, 0), 12);
}
#endif

}  // namespace
}  // namespace vext::spool
