#include "engine/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {

// Why a call failed, in the system's words.
std::string SystemReason() { return std::strerror(errno); }

// The file's folder made durable: a rename is in the folder, not the file.
void SyncFolder(const std::filesystem::path& rFolder) {
  const int folder = ::open(rFolder.empty() ? "." : rFolder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

// rText written and synced to rTemp: made without a name and linked there
// once whole (bUnnamed; a kill meanwhile leaves nothing), or made there.
// False with rReason; nothing is left at rTemp then.
bool WriteTemporary(const std::string& rFolder, const std::string& rTemp, bool bUnnamed, const std::string& rText,
                    std::string& rReason) {
  int file = -1;
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  if (bUnnamed) file = ::open(rFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
#else
  (void)rFolder;
  if (bUnnamed) errno = EOPNOTSUPP;
#endif
  if (!bUnnamed) file = ::open(rTemp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (file < 0) {
    rReason = SystemReason();
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < rText.size();) {
    const ssize_t wrote = ::write(file, rText.data() + done, rText.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    if (ok) done += static_cast<size_t>(wrote);
  }
  ok = ok && ::fsync(file) == 0;
  if (ok && bUnnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, rTemp.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (!ok) rReason = SystemReason();
  if (::close(file) != 0 && ok) {
    ok = false;
    rReason = SystemReason();
  }
  if (!ok && !bUnnamed) ::unlink(rTemp.c_str());
  return ok;
}

// The new text under a temporary name beside the file, then renamed over
// it, so a crash leaves the old file or the new; the folder is synced after
// the rename. One left by an older killed save is cleared first.
}  // namespace

bool AtomicFile::Write(const std::string& rFile, const std::string& rText, std::string& rError) {
  namespace fs = std::filesystem;
  const fs::path target(rFile);
  const fs::path folder = target.parent_path();
  const std::string temp = (folder / ("." + target.filename().string() + ".saving")).string();
  std::error_code ignored;
  if (fs::is_directory(target, ignored)) {
    rError = "cannot save " + rFile + ": it is a folder";
    return false;
  }
  fs::remove(temp, ignored);
  const std::string where = folder.empty() ? "." : folder.string();
  std::string reason;
  // Unnamed where the system can make and link one; named where it cannot.
  if (!WriteTemporary(where, temp, true, rText, reason) && !WriteTemporary(where, temp, false, rText, reason)) {
    rError = "cannot save " + rFile + ": " + reason;
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    reason = SystemReason();
    fs::remove(temp, ignored);
    rError = "cannot save " + rFile + ": " + reason;
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace engine
