#pragma once
// A map from a first key to an inner map from a second key to a value.
// Reading a first key makes its inner map when it is missing.

#include <cstddef>
#include <map>

namespace pool {

template <class K1, class K2, class V>
class MultiKeyDictionary {
 public:
  /// The inner map of `first`, made empty when it is missing.
  std::map<K2, V>& operator[](const K1& first) { return maps_[first]; }
  /// Both levels hold the keys.
  bool ContainsKey(const K1& first, const K2& second) const {
    auto it = maps_.find(first);
    return it != maps_.end() && it->second.count(second) != 0;
  }
  /// First keys held (each with its inner map, empty or not).
  std::size_t size() const { return maps_.size(); }

 private:
  std::map<K1, std::map<K2, V>> maps_;
};

}  // namespace pool
