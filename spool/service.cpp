#include "spool/service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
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

// What a request's thread and the stop share: the thread answers unless the stop has
// answered first (its run then goes on unwatched, and the thread writes nothing).
struct Service::Job {
  std::mutex mutex;
  bool finished = false;
  bool abandoned = false;
};

namespace {

// The folder is looked at this often even without a notification.
constexpr int kRescanMs = 1000;
// A request is a few hundred bytes; more is not one.
constexpr std::size_t kMaxRequestBytes = 8192;
// The names a directory found where a file belongs is moved to: REFUSED.001 to .999.
constexpr int kAsideNames = 999;

const char kCutShortText[] =
    "vext-spool: The service stopped while it ran this request, which is not run again: "
    "it may or may not have taken effect.\r\n";

// Node of a folder named 1 to 999, without leading zeros; 0 for any other name.
int NodeOfFolder(const std::string& name) {
  if (name.empty() || name.size() > 3 || name[0] == '0') return 0;
  int node = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    node = node * 10 + (c - '0');
  }
  return node;
}

// The names in a directory; none when it cannot be read.
std::vector<std::string> NamesIn(const fs::path& dir, std::error_code& error) {
  std::vector<std::string> names;
  fs::directory_iterator it(dir, error);
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    try {
      names.push_back(it->path().filename().string());
    } catch (const std::exception&) {
      // A name this system cannot spell is nobody's request.
    }
  }
  return names;
}

// The file of this kind in a node's folder, in whatever case the DOS side wrote it.
std::optional<fs::path> FindFile(const fs::path& nodeDir, const char* kind) {
  const std::string wanted = std::string("VEXT.") + kind;
  std::error_code error;
  for (const std::string& name : NamesIn(nodeDir, error)) {
    if (name.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = (name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]) == wanted[i];
    if (same) return nodeDir / name;
  }
  return std::nullopt;
}

// Moves a directory that has a file's name to the first free REFUSED.nnn beside it,
// never deleting what it holds; an empty one is removed. Returns where it went.
std::string MoveAside(const fs::path& path) {
  std::error_code error;
  char name[16];
  for (int n = 1; n <= kAsideNames; ++n) {
    std::snprintf(name, sizeof name, "REFUSED.%03d", n);
    const fs::path aside = path.parent_path() / name;
    if (Inspect(aside).kind != EntryKind::None) continue;
    fs::rename(path, aside, error);
    if (!error) return name;
    break;
  }
  if (fs::remove(path, error)) return "nowhere: it was empty and is removed";
  return "nowhere: it cannot be moved";
}

// Frees a name for a file of the service's: a directory is moved aside, anything else
// there (a link, a pipe) removed itself. A note for the log when it was a directory.
std::string ClearName(const fs::path& path, EntryKind kind) {
  if (kind == EntryKind::Directory) return "; it was moved to " + MoveAside(path);
  std::error_code error;
  if (kind != EntryKind::None) fs::remove(path, error);
  return {};
}

// Written under a temporary name and renamed, so the batch never sees half of it.
bool WriteWhole(const fs::path& path, const fs::path& temp, const std::string& bytes) {
  ClearName(temp, Inspect(temp).kind);
  std::FILE* out = CreateNewFile(temp);
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) return false;
  if (Inspect(path).kind == EntryKind::Directory) MoveAside(path);
  std::error_code error;
  fs::rename(temp, path, error);
  return !error;
}

// The answer: the text, then the exit code. The code's file first replaces the taken
// request, VEXT.RUN, and is then renamed to VEXT.END: VEXT.RUN is gone the moment
// VEXT.END appears, so a request sent as soon as the batch has its answer never finds
// VEXT.RUN; and a crash between the two renames leaves a VEXT.RUN that holds an exit
// code, which the next start completes.
bool WriteAnswer(const fs::path& spoolDir, int node, const std::string& text, int code) {
  const fs::path run = NodeFile(spoolDir, node, "RUN");
  if (Inspect(spoolDir / std::to_string(node)).kind != EntryKind::Directory) return false;
  if (Inspect(run).kind == EntryKind::Directory) MoveAside(run);
  std::error_code error;
  if (!WriteWhole(NodeFile(spoolDir, node, "TXT"), NodeFile(spoolDir, node, "ST1"), text) ||
      !WriteWhole(run, NodeFile(spoolDir, node, "ST2"), ExitCodeLine(code)))
    return false;
  if (Inspect(NodeFile(spoolDir, node, "END")).kind == EntryKind::Directory)
    MoveAside(NodeFile(spoolDir, node, "END"));
  fs::rename(run, NodeFile(spoolDir, node, "END"), error);
  return !error;
}

// A VEXT.RUN that holds what WriteAnswer puts there: 1 to 3 digits and CR LF.
bool IsExitCodeLine(const std::string& text) {
  if (text.size() < 3 || text.size() > 5 || !text.ends_with("\r\n")) return false;
  return std::all_of(text.begin(), text.end() - 2, [](char c) { return c >= '0' && c <= '9'; });
}

std::string Refusal(const std::string& why) { return "vext-spool: " + why + " Nothing was run.\r\n"; }

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// What a request comes to: the answer, and the log's line about it.
struct Outcome {
  std::string text;
  int code = kNotRun;
  std::string log;
};

// Runs the tool for words (for record user in place of a name when it is not -1); its
// console text, as the batch shows it. P's standard streams for an empty name are the
// request's own: nothing to read, and what it writes comes first in the answer, where a
// direct run's screen would show it (the console's lines are held until the run ends).
// What the run throws past the tool's own errors is answered with its reason.
Outcome RunTool(const fs::path& spoolDir, int node, std::int32_t user,
                const std::vector<std::string>& words, const RunHooks& hooks) {
  const fs::path printed = NodeFile(spoolDir, node, "ST0");
  ClearName(printed, Inspect(printed).kind);
  std::FILE* input = std::fopen(NullDevice(), "rb");
  std::FILE* output = CreateNewFile(printed);
  Outcome out;
  const std::string who = user >= 0 ? "(user " + std::to_string(user) + " at the node) " : "";
  if (input && output) {
    Console console = Console::Capturing();
    std::string fault;
    try {
      const StandardStreams streams{input, output};
      out.code = user >= 0 ? RunVextrilForUser(user, words, console, streams, hooks)
                           : RunVextril(words, console, streams, hooks);
    } catch (const std::bad_alloc&) {
      console.Line("Runtime error 203: out of memory");
      out.code = 203;
    } catch (const std::exception& e) {
      fault = e.what();
    } catch (...) {
      fault = "an exception of no known kind";
    }
    std::rewind(output);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;) out.text.append(buffer, n);
    out.text += AnswerText(console.Text());
    if (!fault.empty()) {
      out.code = kNotRun;
      out.text += "vext-spool: The run ended at a fault: " + fault + ". It may have taken effect in part.\r\n";
      out.log = who + Joined(words) + " -> ended at a fault: " + fault;
    } else {
      out.log = who + Joined(words) + " -> exit code " + std::to_string(out.code);
    }
  } else {
    out.text = Refusal("The service cannot open " + printed.string() + ".");
    out.log = "refused: the service cannot open " + printed.string();
  }
  if (input) std::fclose(input);
  if (output) std::fclose(output);
  std::error_code error;
  fs::remove(printed, error);
  return out;
}

// A request taken: read without following a link or waiting on a pipe, checked, run.
Outcome Serve(const fs::path& spoolDir, int node, const fs::path& taken, const RunHooks& hooks) {
  const PlainFile file = ReadPlainFile(taken, kMaxRequestBytes);
  if (!file.bytes) {
    const std::string why = "The request " + file.refusal + ".";
    const std::string moved = ClearName(taken, file.kind);
    return {Refusal(why), kNotRun, "refused: " + why + moved};
  }
  ParsedRequest parsed = ParseRequest(*file.bytes, node);
  if (!parsed.request) return {Refusal(parsed.refusal), kNotRun, "refused: " + parsed.refusal};
  const Request& request = *parsed.request;
  std::int32_t user = -1;
  if (request.callerFromNode) {
    // The record the node names, by its number: a name could be another user's too.
    const NodeCaller caller = CallerAtNode(node);
    if (!caller.found) return {Refusal(caller.refusal), kNotRun, "refused: " + caller.refusal};
    user = caller.user;
  }
  return RunTool(spoolDir, node, user, request.words, hooks);
}

const fs::path& UsableFolder(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw std::runtime_error(dir.string() + " is not a directory");
  return dir;
}

}  // namespace

fs::path NodeFile(const fs::path& spoolDir, int node, const char* kind) {
  return spoolDir / std::to_string(node) / (std::string("VEXT.") + kind);
}

Service::Service(ServiceOptions options)
    : options_(std::move(options)), lock_(UsableFolder(options_.spoolDir)), watch_(options_.spoolDir) {}

Service::~Service() {
  for (auto& [node, running] : workers_)
    if (running.thread.joinable()) running.thread.join();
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
  std::error_code error;
  for (const std::string& name : NamesIn(options_.spoolDir, error)) {
    const int node = NodeOfFolder(name);
    if (node == 0 || Inspect(options_.spoolDir / name).kind != EntryKind::Directory) continue;
    try {
      RecoverNode(node);
    } catch (const std::exception& e) {
      Log("node " + std::to_string(node) + ": fault in the service at start-up: " + e.what());
    }
  }
}

void Service::RecoverNode(int node) {
  const fs::path& dir = options_.spoolDir;
  const fs::path nodeDir = dir / std::to_string(node);
  const std::string who = "node " + std::to_string(node) + ": ";
  // The temporary files of runs that a kill cut short.
  for (const char* kind : {"ST0", "ST1", "ST2"})
    if (const std::optional<fs::path> temp = FindFile(nodeDir, kind)) ClearName(*temp, Inspect(*temp).kind);
  const std::optional<fs::path> found = FindFile(nodeDir, "RUN");
  if (!found) return;
  const fs::path run = NodeFile(dir, node, "RUN");
  std::error_code error;
  if (*found != run) fs::rename(*found, run, error);
  const PlainFile file = ReadPlainFile(run, kMaxRequestBytes);
  if (!file.bytes) {
    const std::string why = "The request " + file.refusal + ".";
    const std::string moved = ClearName(run, file.kind);
    WriteAnswer(dir, node, Refusal(why), kNotRun);
    Log(who + "refused: " + why + moved);
  } else if (IsExitCodeLine(*file.bytes)) {
    // Answered but for the last rename.
    fs::rename(run, NodeFile(dir, node, "END"), error);
    Log(who + "the answer that the last stop cut short is complete");
  } else if (FindFile(nodeDir, "END")) {
    // Answered by a version that put VEXT.END in place before it removed VEXT.RUN.
    fs::remove(run, error);
  } else {
    WriteAnswer(dir, node, kCutShortText, kCutShort);
    Log(who + "a request under way at the last stop was answered as cut short (it may or may not "
              "have taken effect); it is not run again");
  }
}

void Service::Reap() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    bool finished;
    {
      std::lock_guard<std::mutex> hold(it->second.job->mutex);
      finished = it->second.job->finished;
    }
    if (finished) {
      it->second.thread.join();
      it = workers_.erase(it);
      continue;
    }
    if (!it->second.slowLogged &&
        std::chrono::steady_clock::now() - it->second.started > std::chrono::milliseconds(options_.slowRunMs)) {
      it->second.slowLogged = true;
      Log("node " + std::to_string(it->first) + ": its run has been under way for " +
          std::to_string(options_.slowRunMs / 1000) +
          " s (waiting, perhaps, for a user record that a node holds); the node takes no request meanwhile");
    }
    ++it;
  }
}

void Service::Scan() {
  const fs::path& dir = options_.spoolDir;
  Reap();
  std::error_code error;
  const std::vector<std::string> names = NamesIn(dir, error);
  if (static_cast<bool>(error) != unreadable_) {
    unreadable_ = static_cast<bool>(error);
    Log(error ? "the spool folder cannot be read: " + error.message() : "the spool folder can be read again");
  }
  std::set<std::string> leftAlone;
  auto leave = [&](const std::string& name, const std::string& why) {
    leftAlone.insert(name);
    if (!leftAlone_.count(name)) Log(why);
  };
  std::vector<std::pair<int, fs::path>> found;
  for (const std::string& name : names) {
    if (name == FolderLock::kFileName) continue;
    const fs::path path = dir / name;
    const EntryKind kind = Inspect(path).kind;
    const int node = NodeOfFolder(name);
    if (node == 0) {
      // Files of other names (VEXTWAIT.COM) belong there; folders look like nodes.
      if (kind == EntryKind::Directory || kind == EntryKind::Link)
        leave(name, "\"" + name + "\" in the spool folder is left alone: node folders are named 1 to "
                    "999, without leading zeros");
      continue;
    }
    if (kind == EntryKind::Link) {
      leave(name, "node folder " + name + " is a link; it is not served");
      continue;
    }
    if (kind != EntryKind::Directory) {
      leave(name, "node folder " + name + " is not a folder; it is not served");
      continue;
    }
    if (workers_.count(node)) continue;
    watch_.Add(path);
    if (const std::optional<fs::path> request = FindFile(path, "REQ")) found.emplace_back(node, *request);
  }
  leftAlone_ = std::move(leftAlone);

  for (const auto& [node, request] : found) {
    const Entry entry = Inspect(request);
    // Only a plain file can be an old request; anything else is answered and cleared.
    if (entry.kind == EntryKind::File && options_.maxAgeSeconds > 0 &&
        entry.ageSeconds > options_.maxAgeSeconds) {
      fs::remove(request, error);
      Log("node " + std::to_string(node) + ": a request older than " +
          std::to_string(options_.maxAgeSeconds) + " s was discarded unrun");
      continue;
    }
    // Taken by its rename: a request is run at most once, even across a crash.
    const fs::path taken = NodeFile(dir, node, "RUN");
    fs::rename(request, taken, error);
    if (error) continue;
    Start(node, taken, request);
  }
}

void Service::Start(int node, const fs::path& taken, const fs::path& request) {
  try {
    Running& running = workers_[node];
    running.job = std::make_shared<Job>();
    running.started = std::chrono::steady_clock::now();
    running.thread = std::thread([this, node, taken, job = running.job, dir = options_.spoolDir,
                                  hooks = options_.hooks] {
      const std::string who = "node " + std::to_string(node) + ": ";
      Outcome out;
      try {
        out = Serve(dir, node, taken, hooks);
      } catch (const std::exception& e) {
        out = {Refusal(std::string("The service met a fault: ") + e.what() + "."), kNotRun,
               std::string("fault in the service: ") + e.what()};
      } catch (...) {
        out = {Refusal("The service met a fault."), kNotRun, "fault in the service"};
      }
      std::lock_guard<std::mutex> hold(job->mutex);
      // Abandoned: the stop has answered, and the service may be gone.
      if (job->abandoned) return;
      try {
        Log(who + out.log);
        if (!WriteAnswer(dir, node, out.text, out.code)) {
          // Not left taken: the node could never be used again.
          std::error_code error;
          fs::remove(taken, error);
          Log(who + "the answer cannot be written to " + (dir / std::to_string(node)).string());
        }
      } catch (const std::exception& e) {
        std::error_code error;
        fs::remove(taken, error);
        Log(who + "fault in the service while it answered: " + e.what());
      }
      job->finished = true;
      watch_.Wake();
    });
  } catch (const std::exception& e) {
    // No thread: the request is put back, to be taken at a later look.
    workers_.erase(node);
    std::error_code error;
    fs::rename(taken, request, error);
    Log("node " + std::to_string(node) + ": fault in the service: " + e.what() +
        "; the request is taken again later");
  }
}

void Service::EndRuns() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.stopWaitMs);
  for (;;) {
    Reap();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (workers_.empty() || left.count() <= 0) break;
    watch_.Wait(static_cast<int>(std::min<std::int64_t>(left.count(), 100)));
  }
  for (auto& [node, running] : workers_) {
    bool cut = false;
    {
      std::lock_guard<std::mutex> hold(running.job->mutex);
      if (!running.job->finished) {
        running.job->abandoned = true;
        cut = true;
        WriteAnswer(options_.spoolDir, node, kCutShortText, kCutShort);
      }
    }
    if (cut) {
      running.thread.detach();
      ++abandoned_;
      Log("node " + std::to_string(node) + ": its run was still under way when the stop had "
          "waited long enough; it was answered as cut short (it may or may not take effect)");
    } else {
      running.thread.join();
    }
  }
  workers_.clear();
}

void Service::Run() {
  Recover();
  while (!stopping_) {
    try {
      Scan();
    } catch (const std::exception& e) {
      Log(std::string("fault in the service: ") + e.what());
    }
    watch_.Wait(kRescanMs);
  }
  EndRuns();
}

}  // namespace vext::spool
