#pragma once
// Test doubles for the login glue: an account store kept in memory, and the
// server settings of a game server on this machine.

#include <cstdint>
#include <map>
#include <string>

#include "server/account_store.h"
#include "server/net_settings.h"

namespace pool::testing {

class MemoryStore final : public AccountStore {
 public:
  int32_t GetInt(const std::string& k, int32_t f) const override { return ints.count(k) ? ints.at(k) : f; }
  std::string GetString(const std::string& k, const std::string& f) const override {
    return strings.count(k) ? strings.at(k) : f;
  }
  void SetInt(const std::string& k, int32_t v) override { ints[k] = v; }
  void SetString(const std::string& k, const std::string& v) override { strings[k] = v; }
  bool HasKey(const std::string& k) const override { return ints.count(k) || strings.count(k); }
  void DeleteKey(const std::string& k) override {
    ints.erase(k);
    strings.erase(k);
  }
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
};

inline NetSettings Loopback() {
  NetSettings s;
  s.scheme = "http";
  s.host = "127.0.0.1";
  s.port = 8080;
  s.masterKey = "TESTKEY1";
  return s;
}

}  // namespace pool::testing
