// The spool service: answers the requests that VEXT.BAT leaves in the spool folder by
// running the tool in-process, in the current directory (the add-on's). Node N has
// the folder N in the spool folder, named 1 to 999 without leading zeros (the batch
// keeps nothing in the environment, so its file names cannot hold the node), with
// VEXT.REQ the request (the batch writes VEXT.NEW and renames it), VEXT.RUN the
// request taken, VEXT.TXT and VEXT.END the answer. Nodes are served at once, each in
// a thread of its own; one node's requests in turn. One service serves a folder.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "spool/folder_watch.h"
#include "spool/spool_files.h"
#include "tool/run_context.h"

namespace vext::spool {

struct ServiceOptions {
  std::filesystem::path spoolDir;
  // A request older than this when it is found is discarded unrun: its batch has
  // given up waiting (0: every request is served).
  int maxAgeSeconds = 30;
  // How long a stop waits for the runs under way (one may wait for a record that a
  // node holds) before it answers them as cut short and returns.
  int stopWaitMs = 4000;
  // A run under way this long is logged, once: its node takes no request meanwhile.
  int slowRunMs = 60000;
  // Given to every run of the tool.
  RunHooks hooks;
  // One line per request served or refused, and per fault.
  std::function<void(const std::string&)> log;
};

class Service {
 public:
  // Takes the folder: throws FolderInUse when another service holds it, and
  // std::runtime_error when it cannot be used; either before anything is touched.
  explicit Service(ServiceOptions options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Clears what an earlier run left (its temporary files; a request taken but not
  // answered is answered, never run again), then serves until Stop, and returns once
  // the requests under way are answered.
  void Run();
  // From any thread.
  void Stop();
  // Runs that the stop did not see end: answered as cut short, and still running in
  // their threads. The process must then end without returning from main.
  int Abandoned() const { return abandoned_; }

 private:
  struct Job;
  struct Running {
    std::thread thread;
    std::shared_ptr<Job> job;
    std::chrono::steady_clock::time_point started;
    bool slowLogged = false;
  };
  void Recover();
  void RecoverNode(int node);
  void Scan();
  void Start(int node, const std::filesystem::path& taken, const std::filesystem::path& request);
  void Reap();
  void EndRuns();
  void Log(const std::string& line);

  ServiceOptions options_;
  FolderLock lock_;
  FolderWatch watch_;
  std::atomic<bool> stopping_{false};
  std::map<int, Running> workers_;
  // Names in the spool folder that are not served, as the last look found them: each
  // is logged once.
  std::set<std::string> leftAlone_;
  bool unreadable_ = false;
  int abandoned_ = 0;
  std::mutex logMutex_;
};

// Node's file of this kind ("REQ", "RUN", "TXT", "END", ...) in the spool folder.
std::filesystem::path NodeFile(const std::filesystem::path& spoolDir, int node, const char* kind);

}  // namespace vext::spool
