#include "spool/service.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/console.h"
#include "spool/host_process.h"
#include "spool/node_caller.h"
#include "spool/request.h"
#include "tool/vextril.h"

namespace vext::spool {

namespace fs = std::filesystem;

namespace {

// The folder is looked at this often even without a notification.
constexpr int kRescanMs = 1000;
// A request is a few hundred bytes; more is not one.
constexpr std::uintmax_t kMaxRequestBytes = 8192;

// Node of a folder named by 1 to 3 digits; 0 otherwise.
int NodeOfFolder(const std::string& name) {
  if (name.empty() || name.size() > 3) return 0;
  int node = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    node = node * 10 + (c - '0');
  }
  return node;
}

// The file of this kind in a node's folder, in whatever case the DOS side wrote it.
std::optional<fs::path> FindFile(const fs::path& nodeDir, const char* kind) {
  const std::string wanted = std::string("VEXT.") + kind;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(nodeDir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = (name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]) == wanted[i];
    if (same) return entry.path();
  }
  return std::nullopt;
}

// The request's text, or why it is not one.
ParsedRequest ReadRequest(const fs::path& path, int node) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) return {std::nullopt, "The request cannot be read."};
  if (size > kMaxRequestBytes) return {std::nullopt, "The request is too long."};
  return ParseRequest(std::string(std::istreambuf_iterator<char>(in), {}), node);
}

// Written under a temporary name and renamed, so the batch never sees half of it.
bool WriteWhole(const fs::path& path, const fs::path& temp, const std::string& bytes) {
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(temp, path, error);
  return !error;
}

// The answer: the text, then the exit code, whose file the batch waits for.
bool WriteAnswer(const fs::path& spoolDir, int node, const std::string& text, int code) {
  return WriteWhole(NodeFile(spoolDir, node, "TXT"), NodeFile(spoolDir, node, "ST1"), text) &&
         WriteWhole(NodeFile(spoolDir, node, "END"), NodeFile(spoolDir, node, "ST2"),
                    ExitCodeLine(code));
}

std::string Refusal(const std::string& why) { return "vext-spool: " + why + " Nothing was run.\r\n"; }

// Runs the tool for words; its console text, as the batch shows it. P's standard
// streams for an empty name are the request's own: nothing to read, and what it
// writes comes first in the answer, where a direct run's screen would show it
// (the console's lines are held until the run ends).
std::string RunTool(const fs::path& spoolDir, int node, const std::vector<std::string>& words,
                    int& code) {
  const fs::path printed = NodeFile(spoolDir, node, "ST0");
  std::FILE* input = std::fopen(NullDevice(), "rb");
  std::FILE* output = std::fopen(printed.string().c_str(), "w+b");
  std::string text;
  if (input && output) {
    Console console = Console::Capturing();
    try {
      code = RunVextril(words, console, StandardStreams{input, output});
    } catch (const std::bad_alloc&) {
      console.Line("Runtime error 203: out of memory");
      code = 203;
    }
    std::rewind(output);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;) text.append(buffer, n);
    text += AnswerText(console.Text());
  } else {
    code = kNotRun;
    text = Refusal("The service cannot open " + printed.string() + ".");
  }
  if (input) std::fclose(input);
  if (output) std::fclose(output);
  std::error_code error;
  fs::remove(printed, error);
  return text;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

fs::path NodeFile(const fs::path& spoolDir, int node, const char* kind) {
  return spoolDir / std::to_string(node) / (std::string("VEXT.") + kind);
}

Service::Service(ServiceOptions options) : options_(std::move(options)), watch_(options_.spoolDir) {
  std::error_code error;
  if (!fs::is_directory(options_.spoolDir, error))
    throw std::runtime_error(options_.spoolDir.string() + " is not a directory");
}

Service::~Service() {
  for (auto& [node, worker] : workers_)
    if (worker->thread.joinable()) worker->thread.join();
}

void Service::Log(const std::string& line) {
  if (!options_.log) return;
  std::lock_guard<std::mutex> hold(logMutex_);
  options_.log(line);
}

void Service::Stop() {
  stopping_ = true;
  watch_.Wake();
}

void Service::Recover() {
  const fs::path& dir = options_.spoolDir;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    const int node = NodeOfFolder(entry.path().filename().string());
    if (node == 0 || !entry.is_directory(error)) continue;
    const std::optional<fs::path> taken = FindFile(entry.path(), "RUN");
    if (!taken) continue;
    // Answered already when its exit code is there; otherwise it was cut short, and
    // may have done part of its work: it is answered, not run again.
    if (!FindFile(entry.path(), "END")) {
      WriteAnswer(dir, node,
                  "vext-spool: The service stopped while it ran this request; it is not run again.\r\n",
                  kNotRun);
      Log("node " + std::to_string(node) + ": a request cut short by a stop was answered, not run again");
    }
    fs::remove(*taken, error);
  }
}

void Service::Scan() {
  const fs::path& dir = options_.spoolDir;
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->second->done) {
      it->second->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  std::error_code error;
  std::vector<std::pair<int, fs::path>> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    const int node = NodeOfFolder(entry.path().filename().string());
    if (node == 0 || workers_.count(node) || !entry.is_directory(error)) continue;
    watch_.Add(entry.path());
    if (const std::optional<fs::path> request = FindFile(entry.path(), "REQ"))
      found.emplace_back(node, *request);
  }
  for (const auto& [nodeFound, path] : found) {
    const int node = nodeFound;  // clang before 16 cannot capture a structured binding
    if (options_.maxAgeSeconds > 0) {
      const auto written = fs::last_write_time(path, error);
      if (!error && fs::file_time_type::clock::now() - written >
                        std::chrono::seconds(options_.maxAgeSeconds)) {
        fs::remove(path, error);
        Log("node " + std::to_string(node) + ": a request older than " +
            std::to_string(options_.maxAgeSeconds) + " s was discarded unrun");
        continue;
      }
    }
    // Taken by its rename: a request is run at most once, even across a crash.
    const fs::path taken = NodeFile(dir, node, "RUN");
    fs::rename(path, taken, error);
    if (error) continue;
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    worker->thread = std::thread([this, node, taken, w] {
      Serve(node, taken);
      w->done = true;
      watch_.Wake();
    });
    workers_[node] = std::move(worker);
  }
}

void Service::Serve(int node, fs::path taken) {
  const fs::path& dir = options_.spoolDir;
  const std::string who = "node " + std::to_string(node) + ": ";
  std::string text;
  int code = kNotRun;
  ParsedRequest parsed = ReadRequest(taken, node);
  if (!parsed.request) {
    text = Refusal(parsed.refusal);
    Log(who + "refused: " + parsed.refusal);
  } else {
    Request& request = *parsed.request;
    std::optional<NodeCaller> caller;
    if (request.callerFromNode) {
      caller = CallerAtNode(node);
      // One word, whatever the handle holds: a ']' or a blank in it cannot end the
      // name early and make words of the line.
      if (caller->found) request.words.insert(request.words.begin(), "[" + caller->handle + "]");
    }
    if (caller && !caller->found) {
      text = Refusal(caller->refusal);
      Log(who + "refused: " + caller->refusal);
    } else {
      text = RunTool(dir, node, request.words, code);
      Log(who + Joined(request.words) + " -> exit code " + std::to_string(code));
    }
  }
  if (!WriteAnswer(dir, node, text, code))
    Log(who + "the answer cannot be written to " + (dir / std::to_string(node)).string());
  std::error_code error;
  fs::remove(taken, error);
}

void Service::Run() {
  Recover();
  while (!stopping_) {
    Scan();
    watch_.Wait(kRescanMs);
  }
  for (auto& [node, worker] : workers_)
    if (worker->thread.joinable()) worker->thread.join();
  workers_.clear();
}

}  // namespace vext::spool
