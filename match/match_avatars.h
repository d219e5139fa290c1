#pragma once
// The players' avatar pictures as the match's popup asks for them, served by
// the layers above the match (the app's picture store): a custom picture is
// shown under its avatar name (engine/ui/pictures.h) once it is read from the
// cache or downloaded. Reached as engine.Context<MatchAvatarPictures>(); empty
// where no store is connected (the built-in avatars need none).

#include <functional>
#include <string>

namespace pool {

struct MatchAvatarPictures {
  /// Shows the picture of an avatar name: from the cache, else downloaded once.
  std::function<void(const std::string& name)> load;
  /// Forgets the cached picture of a name, so the next load downloads it anew.
  std::function<void(const std::string& name)> forget;
};

}  // namespace pool
