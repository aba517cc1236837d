/*
 * Runs a program as a child process and returns its output, its error text and how it ended. Three
 * temporary files stand in for the standard streams: the parent fills the input, the child
 * attaches all three to descriptors 0 to 2 and execs, and the parent reads the results only after
 * waitpid.
 */
#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace celkit::test {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The system deletes a tmpfile when it is closed, so no cleanup is needed.
File temporary() {
  File f(std::tmpfile());
  if (!f) throw std::runtime_error(std::string("tmpfile: ") + std::strerror(errno));
  return f;
}

std::string contents(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
  return text;
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::string& input, const std::filesystem::path& dir,
                       const std::vector<std::string>& args) {
  File in = temporary(), out = temporary(), err = temporary();
  if (std::fwrite(input.data(), 1, input.size(), in.get()) != input.size() || std::fflush(in.get()) != 0)
    throw std::runtime_error("cannot write the program's input");
  // The child shares this file offset and would otherwise start reading at the end.
  std::rewind(in.get());

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into words, which must not change from here until execv.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);  // nothing of the caller's buffered output may be written twice
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    if (dup2(fileno(in.get()), 0) < 0 || dup2(fileno(out.get()), 1) < 0 || dup2(fileno(err.get()), 2) < 0) _exit(126);
    execv(program.c_str(), argv.data());
    constexpr char kFailed[] = "cannot start the program\n";
    (void)!write(2, kFailed, sizeof kFailed - 1);
    _exit(127);
  }
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  // A child ended by signal 11 gives 128 + 11 = 139.
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return {contents(out.get()), contents(err.get()), status};
}

}  // namespace celkit::test
