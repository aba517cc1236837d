#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace celkit_test {

namespace {

// An unnamed temporary file, closed when the holder goes.
struct TempFile {
  std::FILE* f = std::tmpfile();
  TempFile() {
    if (f == nullptr) throw std::runtime_error(std::string("tmpfile: ") + std::strerror(errno));
  }
  ~TempFile() { std::fclose(f); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int fd() const { return fileno(f); }

  std::string contents() const {
    std::string text;
    std::rewind(f);
    char chunk[1 << 14];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    return text;
  }
};

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::string& input,
                       const std::filesystem::path& dir) {
  TempFile in, out, err;
  if (std::fwrite(input.data(), 1, input.size(), in.f) != input.size() || std::fflush(in.f) != 0)
    throw std::runtime_error("cannot write the program's standard input");
  std::rewind(in.f);

  std::fflush(nullptr);  // nothing of this process may be written twice by the child
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    if (::dup2(in.fd(), 0) < 0 || ::dup2(out.fd(), 1) < 0 || ::dup2(err.fd(), 2) < 0) ::_exit(127);
    if (::chdir(dir.c_str()) != 0) {
      constexpr char kMessage[] = "run_program: cannot enter the working directory\n";
      (void)!::write(2, kMessage, sizeof kMessage - 1);
      ::_exit(127);
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    constexpr char kMessage[] = "run_program: cannot start the program\n";
    (void)!::write(2, kMessage, sizeof kMessage - 1);
    ::_exit(127);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  ProgramRun run;
  run.out = out.contents();
  run.err = err.contents();
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "celkit_run_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace celkit_test
