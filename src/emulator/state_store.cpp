/*
 * Loads the saved settings at start and replaces them on a save. LoadState keeps apart a file that
 * holds bad text, which is moved aside so that defaults can apply, and one that cannot be read,
 * which the caller must treat as a reason not to start; for a missing file all fields stay empty.
 * SaveState does not create folders, so PrepareStateFolder has to run before it.
 */
#include "emulator/state_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "emulator/state_file.h"
#include "posix/unique_fd.h"

namespace touchpad_emulator {
namespace {

// "/a/b/state" gives "/a/b", "/state" gives "/" and a bare "state" gives ".".
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A signal that arrives before any byte is written is no failure, so the call is repeated. A
    // short write is continued from the bytes already done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads at most one byte past the limit, so an oversized file is seen as such
// without reading it all.
std::optional<std::string> ReadBounded(int fd) {
  std::string text(kMaxStateFileSize + 1, '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // End of file; text is then cut to the bytes really read.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  return text;
}

}  // namespace

StateLoad LoadState(const std::string& path) {
  StateLoad load;
  const posix::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd) {
    if (errno == ELOOP) {
      load.unreadable = path + " is a symbolic link; the state file must be a regular file";
    } else if (errno != ENOENT) {
      load.unreadable = SystemError("cannot open " + path);
    }
    return load;
  }
  struct stat info {};
  // Checks the open descriptor, not the path, so the file judged is the one read below even if the
  // name changes in between.
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    load.unreadable = path + " is not a regular file";
    return load;
  }
  const auto text = ReadBounded(fd.Get());
  if (!text) {
    load.unreadable = SystemError("cannot read " + path);
    return load;
  }
  StateFileParse parse = ParseStateFile(*text);
  if (parse.settings) {
    load.settings = parse.settings;
    return load;
  }
  load.problem = parse.error;
  load.setAsidePath = path + ".corrupt-" + std::to_string(std::time(nullptr));
  if (rename(path.c_str(), load.setAsidePath.c_str()) != 0) {
    load.problem += "; " + SystemError("cannot set it aside");
    // Cleared so that the caller does not report a move that failed; the file is then still under
    // its old name.
    load.setAsidePath.clear();
  }
  return load;
}

std::optional<std::string> PrepareStateFolder(const std::string& path) {
  const std::string folder = Folder(path);
  // For "/a/b/c" the steps are "/a", "/a/b" and "/a/b/c". The last search finds no slash, which
  // makes substr take the whole folder and also ends the loop. Folders that exist already are
  // passed over.
  for (size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string step = folder.substr(0, at);
    if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return SystemError("cannot create " + step);
  }
  return std::nullopt;
}

std::optional<std::string> SaveState(const std::string& path, const WritableSettings& settings) {
  const std::string temporary = path + ".new";
  // A stale temporary is only a name to drop: whatever it points at (a hard
  // link to another file, a symbolic link) is never written through.
  if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return SystemError("cannot remove " + temporary);
  // O_EXCL fails if the name has come back since the unlink, so only a file created here is
  // written.
  posix::UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return SystemError("cannot create " + temporary);
  // Synced before the rename; otherwise a crash could leave the final name on a file whose data
  // never reached the disk.
  const bool written = WriteAll(fd.Get(), FormatStateFile(settings)) && fsync(fd.Get()) == 0;
  // Built now because closing the descriptor and removing the temporary can both change errno.
  const std::string writeError = written ? std::string() : SystemError("cannot write " + temporary);
  fd.Reset();
  if (!written) {
    unlink(temporary.c_str());
    return writeError;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string error = SystemError("cannot replace " + path);
    unlink(temporary.c_str());
    return error;
  }
  // The rename is a change to the folder, so it lasts through a crash only once the folder is
  // synced. An error from here on means that the new settings are already in place but may not be
  // on disk.
  const posix::UniqueFd folder(open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return SystemError("cannot open the state folder");
  if (fsync(folder.Get()) != 0) return SystemError("cannot sync the state folder");
  return std::nullopt;
}

}  // namespace touchpad_emulator
