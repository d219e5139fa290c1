/*
 * Holds an exclusive flock on a file in the data folder for as long as the object lives, and fails
 * with DbError at once when the lock is taken.
 */
#include "poolserver/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "poolserver/database.h"

namespace pool::poolserver {

FolderLock::FolderLock(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / "poolserver.lock").string();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw DbError{"cannot make the lock file " + path + ": " + std::strerror(errno)};
  // LOCK_NB reports a held lock as EWOULDBLOCK instead of waiting.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may change errno.
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
      throw DbError{"the data folder " + folder + " is in use by another poolserver; one server per folder"};
    }
    throw DbError{"cannot lock " + path + ": " + std::strerror(error)};
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace pool::poolserver
