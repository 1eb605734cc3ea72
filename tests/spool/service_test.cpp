/*
 * Runs the spool service in a thread against a temporary folder and talks to it as a node would,
 * through files named by node and kind. A request is written as NEW and renamed to REQ; RUN marks
 * one the service has taken, TXT holds the answer's text and END its exit code. The tests then
 * compare the answers and the board's user records with what should have happened. The board has
 * to be built before the service starts, because the service works in the current directory.
 */
#include "spool/service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/record_file.h"
#include "spool/request.h"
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
// add-on directory is the current directory already.
class RunningService {
 public:
  explicit RunningService(int maxAge = 30) {
    ServiceOptions options;
    options.spoolDir = spool_.path();
    options.maxAgeSeconds = maxAge;
    service_ = std::make_unique<Service>(options);
  }
  // Destroying a thread that is still joinable would end the process, so a test that returns early
  // is joined here as well.
  ~RunningService() { Stop(); }
  void Start() {
    thread_ = std::thread([this] {
      service_->Run();
      // Set only once Run has returned. It is atomic because the test's thread reads it while the
      // service's thread may be writing it.
      returned_ = true;
    });
  }
  bool Returned() const { return returned_; }
  // Asks without joining, so a test can watch the service finish its work; Stop asks and waits.
  void AskToStop() { service_->Stop(); }
  void Stop() {
    // Makes Stop harmless before Start and when called again, as the destructor does after a
    // test's own Stop.
    if (!thread_.joinable()) return;
    service_->Stop();
    thread_.join();
  }
  fs::path File(int node, const char* kind) const { return NodeFile(spool_.path(), node, kind); }
  // The text is complete before the rename gives it the name the service looks for, so a
  // half-written request is never picked up.
  void Send(int node, const std::string& text) {
    WriteText(File(node, "NEW"), text);
    fs::rename(File(node, "NEW"), File(node, "REQ"));
  }
  // The answer's text and exit code, once its exit code is there ("" and -1 after 10 s).
  std::pair<std::string, int> Answer(int node) const {
    for (int i = 0; i < 1000 && !fs::exists(File(node, "END")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!fs::exists(File(node, "END"))) return {"", -1};
    // Reading both files as soon as END exists relies on the service putting END in place last.
    return {ReadText(File(node, "TXT")), std::stoi(ReadText(File(node, "END")))};
  }

 private:
  // Declared first and so destroyed last: the folder outlives the service that works in it.
  test::TempDir spool_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  std::atomic<bool> returned_{false};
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

TEST(ServiceTest, ARequestCutShortByAStopIsAnsweredNotRunAgain) {
  HostBoard board(Gen::G0);
  AddCallers(board);
  board.Write();
  RunningService service;
  // Taken before the stop (a crash, a kill): its run may have done part of its work.
  WriteText(service.File(1, "RUN"), Request(1, "[Sysop] R 5"));
  // Answered before the stop; only its taken file was left.
  WriteText(service.File(2, "RUN"), Request(2, "[Sysop] R 5"));
  WriteText(service.File(2, "TXT"), "done\r\n");
  WriteText(service.File(2, "END"), "0\r\n");
  service.Start();
  const auto [text, code] = service.Answer(1);
  EXPECT_EQ(code, kNotRun);
  EXPECT_NE(text.find("it is not run again"), std::string::npos) << text;
  // The answer prepared above must come back unchanged; running the request or refusing it would
  // have replaced "done" and the 0.
  EXPECT_EQ(service.Answer(2), (std::pair<std::string, int>{"done\r\n", 0}));
  // Joining first lets the service finish removing its taken files before they are looked for.
  service.Stop();
  EXPECT_FALSE(fs::exists(service.File(1, "RUN")));
  EXPECT_FALSE(fs::exists(service.File(2, "RUN")));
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

}  // namespace
}  // namespace vext::spool
