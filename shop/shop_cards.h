#pragma once
// How each shop card looks for an item's purchase mode, the cue carousel's
// wrap and the table look a match shows: plain rules the tabs and the match
// apply.

#include <cstdint>

#include "server/profile.h"
#include "shop/items/table_item.h"

namespace pool {

/// A cue card and the carousel: which button (as a mode for
/// ShopButtonItem.SetButton; TOURNAMENT hides it), whether the price and its
/// currency icon show, and whether the tournament-only label shows.
struct CueCardLook {
  PURCHASE_MODE button;
  bool price;
  bool tournamentLabel;
};
CueCardLook CueCardFor(const TableItem& cue);
/// The carousel differs from the card in one place: an equipped cue shows no price.
CueCardLook CarouselFor(const TableItem& cue);

/// An avatar or frame card: the button, the cost icon and the "Back" opacity
/// (1 marks the item in use); `keepTemplate` for modes that leave the card's look alone.
struct ItemCardLook {
  PURCHASE_MODE button;
  bool costIcon;
  float backAlpha;
  bool keepTemplate;
};
ItemCardLook AvatarCardFor(const TableItem& avatar);
ItemCardLook FrameCardFor(const TableItem& frame);
/// The colour and pattern price areas: SHOULDBUY buys, USING is in use, any
/// other mode (the owned standard cloth among them) is a use button.
ItemCardLook PriceAreaFor(const TableItem& item);

/// The carousel's index after a step: at or past the end back to 0, below 0 to the last.
int32_t WrapCueIndex(int32_t index, int32_t count);

/// The table look of a match: for each part the local choice, unless it is
/// the standard one (colour 1, pattern -1, frame -1), then the opponent's.
Profile::TableInfo MatchTableLook(const Profile::TableInfo& mine, const Profile::TableInfo& theirs);

/// The previous built-in avatar number of a profile: its avatar text when the
/// type is "i" and the text is the decimal name of one of `count` avatars, else -1.
int32_t WornAvatarNumber(const Profile& profile, int32_t count);

}  // namespace pool
