#include "server/global_info.h"

namespace pool {

void GlobalInfo::ResetPracticeBoosts() { practiceBoosts = {1, 1, 1, 1}; }

void GlobalInfo::ResetShopItems(const std::function<void(GlobalInfo&)>& loadCueList) {
  for (TableItem& item : tableseg_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
  for (TableItem& item : tablecolor_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
  if (tablecolor_List.size() > 1) tablecolor_List[1].purchase_mode = PURCHASE_MODE::BOUGHT;
  for (TableItem& item : tablepattern_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
  cue_List = std::vector<TableItem>();
  if (loadCueList) loadCueList(*this);
  for (TableItem& item : avatar_List) item.purchase_mode = PURCHASE_MODE::SHOULDBUY;
}

}  // namespace pool
