/*
 * Turns an item's purchase mode into the look of its card, and holds the small rules for carousel
 * wrap, match table look and worn avatar. The functions keep no state and depend only on their
 * arguments; the carousel look is built on the cue card's.
 */
#include "shop/shop_cards.h"

#include <charconv>
#include <string>

namespace pool {

CueCardLook CueCardFor(const TableItem& cue) {
  // Only owned and equipped cues consult this, so a prize cue with price 0 shows no price once
  // won.
  const bool priced = cue.price > 0;
  switch (cue.purchase_mode) {
    case PURCHASE_MODE::SHOULDBUY: return {PURCHASE_MODE::SHOULDBUY, true, false};
    case PURCHASE_MODE::BOUGHT: return {PURCHASE_MODE::BOUGHT, priced, false};
    case PURCHASE_MODE::USING: return {PURCHASE_MODE::USING, priced, false};
    case PURCHASE_MODE::TOURNAMENT: return {PURCHASE_MODE::TOURNAMENT, false, true};
    case PURCHASE_MODE::FREE: break;
  }
  return {PURCHASE_MODE::FREE, true, false};
}

CueCardLook CarouselFor(const TableItem& cue) {
  CueCardLook look = CueCardFor(cue);
  if (cue.purchase_mode == PURCHASE_MODE::USING) look.price = false;
  return look;
}

ItemCardLook AvatarCardFor(const TableItem& avatar) {
  switch (avatar.purchase_mode) {
    case PURCHASE_MODE::SHOULDBUY: return {PURCHASE_MODE::SHOULDBUY, true, 0.5f, false};
    case PURCHASE_MODE::BOUGHT: return {PURCHASE_MODE::BOUGHT, false, 0.5f, false};
    case PURCHASE_MODE::USING: return {PURCHASE_MODE::USING, false, 1.0f, false};
    default: break;
  }
  // TOURNAMENT and FREE both end here and pass their own mode on, unlike frames, where TOURNAMENT
  // has a look of its own.
  return {avatar.purchase_mode, true, 0.5f, true};
}

ItemCardLook FrameCardFor(const TableItem& frame) {
  switch (frame.purchase_mode) {
    case PURCHASE_MODE::SHOULDBUY: return {PURCHASE_MODE::SHOULDBUY, true, 0.5f, false};
    case PURCHASE_MODE::BOUGHT: return {PURCHASE_MODE::BOUGHT, false, 0.5f, false};
    case PURCHASE_MODE::TOURNAMENT: return {PURCHASE_MODE::TOURNAMENT, false, 0.5f, false};
    case PURCHASE_MODE::USING: return {PURCHASE_MODE::USING, false, 1.0f, false};
    case PURCHASE_MODE::FREE: break;
  }
  return {PURCHASE_MODE::FREE, true, 0.5f, true};
}

ItemCardLook PriceAreaFor(const TableItem& item) {
  switch (item.purchase_mode) {
    case PURCHASE_MODE::USING: return {PURCHASE_MODE::USING, false, 1.0f, false};
    case PURCHASE_MODE::SHOULDBUY: return {PURCHASE_MODE::SHOULDBUY, true, 0.5f, false};
    default: break;
  }
  return {PURCHASE_MODE::BOUGHT, false, 0.5f, false};
}

// Snaps to an end and does not take a remainder: with 50 cues, 51 gives 0, not 1. An empty list
// also gives 0, so callers must check the count before indexing.
int32_t WrapCueIndex(int32_t index, int32_t count) {
  if (count <= 0) return 0;
  if (index >= count) return 0;
  if (index < 0) return count - 1;
  return index;
}

Profile::TableInfo MatchTableLook(const Profile::TableInfo& mine, const Profile::TableInfo& theirs) {
  Profile::TableInfo look;
  // Each part is decided alone: mine {1, 3, -1} against theirs {9, 8, 6} gives {9, 3, 6}.
  look.color_id = mine.color_id == 1 ? theirs.color_id : mine.color_id;
  look.pattern_id = mine.pattern_id == -1 ? theirs.pattern_id : mine.pattern_id;
  look.frame_id = mine.frame_id == -1 ? theirs.frame_id : mine.frame_id;
  return look;
}

int32_t WornAvatarNumber(const Profile& profile, int32_t count) {
  if (profile.avatar_type != "i" || profile.avatar.empty()) return -1;
  int32_t number = -1;
  const char* first = profile.avatar.data();
  const char* last = first + profile.avatar.size();
  const auto result = std::from_chars(first, last, number);
  // Parsing stops at the first non-digit, so the end check is what rejects text such as "12x".
  if (result.ec != std::errc() || result.ptr != last || number < 0 || number >= count) return -1;
  if (std::to_string(number) != profile.avatar) return -1;  // "07" names no avatar
  return number;
}

}  // namespace pool
