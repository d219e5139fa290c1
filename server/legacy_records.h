#pragma once
// Records of an older data model (a player's buildings, troops, resources and
// timers) that the program still carries. No request, screen or save path of
// the pool game reaches them; they are plain values with no behaviour. They sit
// in their own namespace so their short names (Users, GameState) stay clear of
// the game's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pool::legacy {

struct Data_Arrow_Tower {
  int32_t user_id = 0, level = 0;
  float cd_time = 0;
  int32_t status = 0;
};

struct Data_Barrack {
  int32_t steal_left = 0, user_id = 0, level = 0, quantity = 0;
  double finish_time = 0, cd_time = 0;
  int32_t status = 0, needGovernmentLevel = 0, needCoin = 0;
};

struct Data_Daily {
  int32_t daily_date = 0, user_id = 0, id = 0, daily_id = 0, status = 0;
};

struct Data_Drill_Ground {
  int32_t level = 0, pos_opened = 0, status = 0;
  double cd_time = 0;
  int32_t user_id = 0;
  int32_t gene1_id = 0, gene2_id = 0, gene3_id = 0, gene4_id = 0, gene5_id = 0, gene6_id = 0, gene7_id = 0,
          gene8_id = 0, gene9_id = 0, gene10_id = 0;
  double time1 = 0, time2 = 0, time3 = 0, time4 = 0, time5 = 0, time6 = 0, time7 = 0, time8 = 0, time9 = 0,
         time10 = 0;
  int32_t exp1 = 0, exp2 = 0, exp3 = 0, exp4 = 0, exp5 = 0, exp6 = 0, exp7 = 0, exp8 = 0, exp9 = 0, exp10 = 0;
  int32_t status1 = 0, status2 = 0, status3 = 0, status4 = 0, status5 = 0, status6 = 0, status7 = 0, status8 = 0,
          status9 = 0, status10 = 0;
};

struct Data_Equiement {
  int32_t user_id = 0, id = 0, item_id = 0, rp = 0;
};

/// Farm, house: the same fields as the barrack.
struct Data_Farm : Data_Barrack {};
struct Data_House : Data_Barrack {};

struct Data_Government {
  int32_t protect_status = 0, protect_gene = 0, free_time_left = 0;
  double protect_date = 0, other_tax_time = 0;
  int32_t user_id = 0, needUserLevel = 0, freeCoinMax = 0, freeCoinTimes = 0, level = 0, curLevelCoin = 0,
          nextLevelCoin = 0, needCoin = 0;
  double finish_time = 0, cd_time = 0;
  int32_t status = 0, quantity = 0;
};

struct Data_Hospital {
  int32_t user_id = 0, level = 0, quantity = 0;
  double finish_time = 0, cd_time = 0;
  int32_t status = 0, needGovernmentLevel = 0, needCoin = 0;
};

class Data_Hotel {
 public:
  int32_t gene_coin3 = 0, gene_coin4 = 0, gene_coin5 = 0, gene_gold5 = 0;
  double get_cd_time() const { return cd_time_; }
  /// Stores the given value plus one second.
  void set_cd_time(double value) { cd_time_ = value + 1.0; }
  int32_t status = 0, level = 0, user_id = 0;
  double fresh_date = 0;
  int32_t gene1_id = 0, gene2_id = 0, gene3_id = 0;

 private:
  double cd_time_ = 0;
};

struct Data_Instance {
  int32_t user_id = 0, id = 0, instance_id = 0, star = 0, is_got = 0;
};

struct Data_Instance_Branch {
  int32_t id = 0, user_id = 0, branch_id = 0, star = 0;
};

struct Data_Item {
  int32_t itemid = 0, quantity = 0;
};

struct Data_Mine {
  int32_t size = 0, resourceId = 0, id = 0, minerId = 0;
  double finish_time = 0;
  int32_t status = 0;
};

struct Data_Strategy {
  double cd_time = 0;
  int32_t kind = 0, status = 0, level = 0;
};

struct Data_Wall {
  int32_t user_id = 0, level = 0;
  double cd_time = 0;
  int32_t status = 0;
};

struct Users {
  int32_t id = 0;
  std::string username, password, name;
  int32_t level = 0, order_num = 0, pop_num = 0, coin_num = 0, gold_num = 0, food_num = 0, inte_num = 0,
          sol_num = 0;
  double truce_end = 0;
  int32_t exp_need = 0, expl_max = 0, tor_max = 0, slave_max = 0, groud_max = 0, group_num = 0, ht_iso = 0,
          arena_iso = 0, gf_iso = 0, expl_iso = 0, vip_level = 0, injured_num = 0, gen_max = 0, login_days = 0;
  double last_login = 0;
  int32_t status = 0, officer_id = 0, exp = 0, order_max = 0, hero_left = 0, group_left = 0, arena_left = 0,
          dig_left = 0, expl_left = 0, steal_left = 0, tor_left = 0, newer_gift = 0, vip_hotel_left = 0;
  std::string head;
  int32_t camp = 0, work_num = 0, red_Heart = 0, gene_num = 0, total_pay = 0, other_tax_left = 0, is_get_daily = 0,
          buy_coin_times = 0, buy_food_times = 0, buy_pop_times = 0, buy_sol_times = 0, buy_order_times = 0,
          buy_injured_times = 0;
};

enum class GameState { NoLogin = 0, InLogin = 1, FinishLogin = 2, Loading = 3, InGame = 4, Error = 5 };

class GamePlayerSlot;

/// One of each record. Made only through a GamePlayerSlot, which a device
/// context may own; nothing in the game does.
class GamePlayer {
 public:
  GameState gameState = GameState::NoLogin;
  Users users;
  Data_Farm farm;
  Data_Mine Game;
  Data_Barrack barrack;
  Data_House house;
  Data_Hospital hospital;
  Data_Hotel hotel;
  Data_Arrow_Tower arrowtower;
  Data_Wall wall;
  Data_Government government;
  Data_Drill_Ground ground;
  Data_Strategy strategy;
  std::vector<Data_Item> itemList;  ///< none until something adds items

  /// The test login of the old model, the same text as name and password.
  static constexpr const char* kTestLogin = "test";

 private:
  friend class GamePlayerSlot;
  GamePlayer() {
    users.username = kTestLogin;
    users.password = kTestLogin;
  }
};

/// Holds the one GamePlayer, made on first use.
class GamePlayerSlot {
 public:
  GamePlayer& Instance() {
    if (!player_) player_.reset(new GamePlayer());
    return *player_;
  }

 private:
  std::unique_ptr<GamePlayer> player_;
};

}  // namespace pool::legacy
