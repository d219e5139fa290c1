#pragma once
// One server per data folder: two servers writing one database and one set of
// sessions would each answer for accounts the other changes. The lock is an
// flock on a file in the folder, so it goes with the process however it ends.

#include <string>

namespace pool::poolserver {

class FolderLock {
 public:
  /// Takes the lock on `folder`/"poolserver.lock" (made when missing). Throws
  /// DbError, naming the folder, when another server holds it or the file
  /// cannot be made.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace pool::poolserver
