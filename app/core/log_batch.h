#pragma once
// Holds the lines a thread writes to standard error while one lives, and writes them in one go
// when the outermost one on that thread ends: a calculation that logs a dozen lines on every
// refresh pays for one system call rather than one a line. The lines and their order stay as they
// are; a log sink still receives each line at once.
namespace brumelo {

class LogBatch {
 public:
  LogBatch();
  ~LogBatch();
  LogBatch(const LogBatch&) = delete;
  LogBatch& operator=(const LogBatch&) = delete;
};

}  // namespace brumelo
