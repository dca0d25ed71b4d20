// Loaded into the brumelo program (LD_PRELOAD) by the test of the order in which it lets its files
// go: when the program removes its data folder's lock file, it writes to the program's log whether
// the ledger was still open in the process at that moment.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool endsWith(const char* text, const char* tail) {
  const std::size_t length = std::strlen(text);
  const std::size_t tailLength = std::strlen(tail);
  return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

// Whether one of the process's open files is the ledger.
bool ledgerOpen() {
  DIR* descriptors = ::opendir("/proc/self/fd");
  if (!descriptors) return false;
  bool open = false;
  while (const dirent* entry = ::readdir(descriptors)) {
    char link[300];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%s", entry->d_name);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) continue;
    target[length] = '\0';
    if (endsWith(target, "/expense_database.db")) open = true;
  }
  ::closedir(descriptors);
  return open;
}

}  // namespace

extern "C" int unlink(const char* path) {
  using Unlink = int (*)(const char*);
  static const auto next = reinterpret_cast<Unlink>(::dlsym(RTLD_NEXT, "unlink"));
  if (endsWith(path, "/brumelo.lock")) {
    std::fputs(ledgerOpen() ? "[Probe] The ledger was open when the lock went\n"
                            : "[Probe] The ledger was closed when the lock went\n",
               stderr);
    std::fflush(stderr);
  }
  return next(path);
}
