#pragma once
// Pictures the game makes at run time (a downloaded or cropped photo) shown by
// images under a sprite name of their own, reached as
// engine.Context<UiPictures>(). Game code puts and drops them; the window
// uploads each to a texture of its own once, draws it wherever an image names
// it, and lets the texture go when its picture is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/rgba_picture.h"

namespace pool {

class UiPictures {
 public:
  struct Entry {
    std::shared_ptr<const RgbaPicture> picture;
    /// Grows with every Put of this name, so the window knows to upload again.
    uint64_t version = 0;
  };

  /// Shows `picture` under `name` from now on (replacing any picture of that
  /// name). False, and nothing kept, for pixels that do not match their size.
  bool Put(const std::string& name, RgbaPicture picture) {
    if (name.empty() || !picture.Valid()) return false;
    Entry& e = entries_[name];
    e.picture = std::make_shared<const RgbaPicture>(std::move(picture));
    e.version = ++versions_;
    return true;
  }
  void Drop(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) entries_.erase(it);
  }
  /// Drops every picture for which `keep` says false.
  void DropUnless(const std::function<bool(const std::string&)>& keep) {
    for (auto it = entries_.begin(); it != entries_.end();) it = keep(it->first) ? std::next(it) : entries_.erase(it);
  }
  const Entry* Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
  }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
  uint64_t versions_ = 0;
};

}  // namespace pool
