// The spool service: answers the requests that VEXT.BAT leaves in the spool folder by
// running the tool in-process, in the current directory (the add-on's). Node N has
// the folder N in the spool folder (the batch keeps nothing in the environment, so
// its file names cannot hold the node), with VEXT.REQ the request (the batch writes
// VEXT.NEW and renames it), VEXT.RUN the request taken, VEXT.TXT and VEXT.END the
// answer (VEXT.END, the exit code, renamed into place last). Nodes are served at
// once, each in a thread of its own; one node's requests in turn.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "spool/folder_watch.h"

namespace vext::spool {

struct ServiceOptions {
  std::filesystem::path spoolDir;
  // A request older than this when it is found is discarded unrun: its batch has
  // given up waiting (0: every request is served).
  int maxAgeSeconds = 30;
  // One line per request served or refused.
  std::function<void(const std::string&)> log;
};

class Service {
 public:
  // Throws std::runtime_error when the folder cannot be used.
  explicit Service(ServiceOptions options);
  ~Service();

  // Answers what an earlier run left taken but unanswered, then serves until Stop;
  // returns after the requests under way are answered.
  void Run();
  // From any thread.
  void Stop();

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void Recover();
  void Scan();
  void Serve(int node, std::filesystem::path taken);
  void Log(const std::string& line);

  ServiceOptions options_;
  FolderWatch watch_;
  std::atomic<bool> stopping_{false};
  std::map<int, std::unique_ptr<Worker>> workers_;
  std::mutex logMutex_;
};

// Node's file of this kind ("REQ", "RUN", "TXT", "END", ...) in the spool folder.
std::filesystem::path NodeFile(const std::filesystem::path& spoolDir, int node, const char* kind);

}  // namespace vext::spool
