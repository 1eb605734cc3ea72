// vext-spool: serves VEXT.BAT's requests from a DOS host in an emulator; see
// spool/service.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "generated/vext_version.h"
#include "spool/service.h"
#include "spool/host_process.h"

namespace {

// The service a stop request reaches, once there is one; the signal's thread may
// outlive main's locals.
std::mutex gStopMutex;
bool gStopAsked = false;
vext::spool::Service* gServing = nullptr;

class Serving {
 public:
  explicit Serving(vext::spool::Service& service) {
    std::lock_guard<std::mutex> hold(gStopMutex);
    gServing = &service;
    if (gStopAsked) service.Stop();
  }
  ~Serving() {
    std::lock_guard<std::mutex> hold(gStopMutex);
    gServing = nullptr;
  }
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;
};

constexpr char kUsage[] =
    "usage: vext-spool [--addon DIR] [--max-age SECONDS] SPOOLDIR\n"
    "       vext-spool --version | --help\n"
    "Answers the requests that VEXT.BAT writes into SPOOLDIR, a folder shared with the\n"
    "DOS host, by running vextril in the add-on's directory (DIR, or the current one)\n"
    "until stopped. The manual: man vext-spool.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vext-spool %s\n%s\n", vext::kProgramVersion, vext::kCopyrightLine);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string addonDir;
  std::string spoolDir;
  int maxAge = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--addon" && i + 1 < argc) {
      addonDir = argv[++i];
    } else if (arg == "--max-age" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || end == argv[i] || value < 0 || value > 86400) return Usage();
      maxAge = static_cast<int>(value);
    } else if (!arg.empty() && arg[0] != '-' && spoolDir.empty()) {
      spoolDir = arg;
    } else {
      return Usage();
    }
  }
  if (spoolDir.empty()) return Usage();

  namespace fs = std::filesystem;
  std::error_code error;
  // The spool folder is named from where the program was started.
  const fs::path spool = fs::absolute(spoolDir, error);
  if (!addonDir.empty()) {
    fs::current_path(addonDir, error);
    if (error) {
      std::fprintf(stderr, "vext-spool: cannot change to %s: %s\n", addonDir.c_str(),
                   error.message().c_str());
      return 1;
    }
  }
  // Taken before the service starts: a stop asked for while it starts (its lock file
  // already names this process) is kept for it, rather than ending the process.
  vext::spool::OnStopRequest([] {
    std::lock_guard<std::mutex> hold(gStopMutex);
    gStopAsked = true;
    if (gServing != nullptr) gServing->Stop();
  });
  try {
    vext::spool::ServiceOptions options;
    options.spoolDir = spool;
    options.maxAgeSeconds = maxAge;
    options.log = [](const std::string& line) {
      std::fprintf(stderr, "vext-spool: %s\n", line.c_str());
      std::fflush(stderr);
    };
    vext::spool::Service service(options);
    const Serving stoppable(service);
    std::fprintf(stderr, "vext-spool: serving %s\n", spool.string().c_str());
    service.Run();
    std::fprintf(stderr, "vext-spool: stopped\n");
    if (service.Abandoned() > 0) {
      // A run still under way uses what returning from main would destroy.
      std::fflush(nullptr);
      std::_Exit(0);
    }
  } catch (const vext::spool::FolderInUse& e) {
    std::fprintf(stderr, "vext-spool: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vext-spool: %s\n", e.what());
    return 1;
  }
  return 0;
}
