#pragma once
// The process's resident size as the kernel counts it, for benchmarks that report peak memory.
#include <fstream>
#include <string>

namespace brumelo::bench {

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  }
  return 0;
}

// Starts the peak resident size over from the current one.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace brumelo::bench
