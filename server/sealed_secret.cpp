/*
 * Keeps a 32-byte key in a file and uses it to seal and open texts with AES-256-GCM. LoadOrCreate
 * yields the key object, Seal turns plain text into prefixed Base64, and Open reverses that only
 * under the same key and label. Both sides rely on one box layout inside the Base64: nonce, cipher
 * text, tag. Failure is an empty string from Seal and nullopt from Open and LoadOrCreate.
 */
#include "server/sealed_secret.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/net/digest.h"

namespace pool {

namespace {

// Seal writes this prefix and Open strips it by its length, so changing it makes values already
// stored unopenable.
constexpr std::string_view kPrefix = "gcm1:";
// Sizes in bytes. A box is 28 bytes longer than its plain text, so 6 bytes become 34. Twelve is
// GCM's default nonce length, which is why no call sets it.
constexpr size_t kNonce = 12, kTag = 16;

// Loops because read may return less than asked. The file must hold exactly `size` bytes: for 32,
// a 31-byte file ends early with n == 0.
bool ReadAll(int fd, unsigned char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  // One more read must report end of file, which turns away a 33-byte file.
  unsigned char extra;
  return read(fd, &extra, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t put = 0;
  while (put < size) {
    ssize_t n = write(fd, data + put, size - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// OPENSSL_cleanse is used because a plain memset before destruction may be optimised away. Each
// copy of the key wipes its own bytes.
InstallKey::~InstallKey() { OPENSSL_cleanse(key_.data(), key_.size()); }

std::optional<InstallKey> InstallKey::LoadOrCreate(const std::string& path, Log& log) {
  std::array<unsigned char, 32> bytes{};
  // Made with O_EXCL and mode 0600 in one step, so the key is never readable by
  // others, not even for a moment, and two starts cannot both write one.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    bool ok = RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1 && WriteAll(fd, bytes.data(), bytes.size()) &&
              fsync(fd) == 0;
    close(fd);
    if (!ok) {
      // A partial file left behind would make the next start take the read path and fail on its
      // size.
      unlink(path.c_str());
      log.Error("Install key: could not write a new key file at " + path);
      return std::nullopt;
    }
    InstallKey key(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
  }
  // Only an existing path goes on to the read below. A symbolic link also gives EEXIST here, and
  // O_NOFOLLOW then refuses it.
  if (errno != EEXIST) {
    log.Error("Install key: cannot make " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    log.Error("Install key: cannot read " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  // Checks the open descriptor, not the path, so the file examined is the one read. A directory
  // can be opened read-only, hence the type test.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    log.Error("Install key: " + path + " is not a plain file");
    return std::nullopt;
  }
  if ((st.st_mode & 077) != 0) {
    log.Warning("Install key: " + path + " was readable by others; narrowed to its owner");
    fchmod(fd, 0600);
  }
  bool ok = ReadAll(fd, bytes.data(), bytes.size());
  close(fd);
  if (!ok) {
    log.Error("Install key: " + path + " does not hold a 32-byte key");
    return std::nullopt;
  }
  InstallKey key(bytes);
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return key;
}

bool InstallKey::LooksSealed(std::string_view text) { return text.substr(0, kPrefix.size()) == kPrefix; }

std::string InstallKey::Seal(std::string_view plain, std::string_view label) const {
  std::string box(kNonce + plain.size() + kTag, '\0');
  auto* out = reinterpret_cast<unsigned char*>(box.data());
  // The nonce goes at the front of the box and must be fresh for each call, since GCM loses its
  // protection when a nonce repeats under one key.
  if (RAND_bytes(out, static_cast<int>(kNonce)) != 1) return "";
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  // The update with a null output feeds in the label as authenticated data: it affects the tag but
  // is not stored. The tag exists only after the final call.
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key_.data(), out) == 1 &&
            EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(label.data()),
                              static_cast<int>(label.size())) == 1 &&
            EVP_EncryptUpdate(ctx, out + kNonce, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx, out + kNonce + len, &fin) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTag), out + kNonce + plain.size()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return "";
  return std::string(kPrefix) + net::Base64Encode(box);
}

std::optional<std::string> InstallKey::Open(std::string_view sealed, std::string_view label) const {
  if (!LooksSealed(sealed)) return std::nullopt;
  std::optional<std::string> box = net::Base64Decode(sealed.substr(kPrefix.size()));
  // Without this minimum of 28 bytes the unsigned subtraction below would wrap round.
  if (!box || box->size() < kNonce + kTag) return std::nullopt;
  const auto* in = reinterpret_cast<const unsigned char*>(box->data());
  const size_t size = box->size() - kNonce - kTag;
  std::string plain(size, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  unsigned char tag[kTag];
  std::memcpy(tag, in + kNonce + size, kTag);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, fin = 0;
  // The tag must be set before the final call, which compares it. Until that succeeds, `plain`
  // holds unverified text, so failure wipes it.
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key_.data(), in) == 1 &&
            EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(label.data()),
                              static_cast<int>(label.size())) == 1 &&
            EVP_DecryptUpdate(ctx, out, &len, in + kNonce, static_cast<int>(size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTag), tag) == 1 &&
            EVP_DecryptFinal_ex(ctx, out + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

}  // namespace pool
