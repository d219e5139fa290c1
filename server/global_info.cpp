/*
 * Puts the shop catalogues and practice boosts back to their starting state. Four of the list
 * resets keep the entries and rewrite only their purchase mode, while the cue list is dropped and
 * refilled by the caller's loader.
 */
#include "server/global_info.h"

namespace pool {

void GlobalInfo::ResetPracticeBoosts() { practiceBoosts = {1, 1, 1, 1}; }

void GlobalInfo::ResetShopItems(const std::function<void(GlobalInfo&)>& loadCueList) {
  ResetTableSegList();
  ResetTableColorList();
  ResetTablePatternList();
  ResetCueList(loadCueList);
  ResetAvatarList();
}

void GlobalInfo::ResetTableSegList() {
  for (TableItem& item : tableseg_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
}

void GlobalInfo::ResetTableColorList() {
  for (TableItem& item : tablecolor_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
  // The size check keeps an empty or one-entry list from being indexed past its end.
  if (tablecolor_List.size() > 1) tablecolor_List[1].purchase_mode = PURCHASE_MODE::BOUGHT;
}

void GlobalInfo::ResetTablePatternList() {
  for (TableItem& item : tablepattern_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
}

void GlobalInfo::ResetCueList(const std::function<void(GlobalInfo&)>& loadCueList) {
  cue_List = std::vector<TableItem>();
  // A null loader is accepted and leaves the list empty.
  if (loadCueList) loadCueList(*this);
}

void GlobalInfo::ResetAvatarList() {
  for (TableItem& item : avatar_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
}

}  // namespace pool
