/*
 * Builds the two fixed stake tables, one for ordinary matches and one for tournaments, by
 * appending rows to the caller's list. The lists are not cleared first, so position matches tier
 * number only when loading starts from an empty list: tier 3 is then at index 2. In both tables a
 * row that sets callAllShots also sets call8Ball.
 */
#include "rules/data/bet.h"

#include <utility>

namespace pool {

Bet::Bet(float /*id*/, float bet_amount_in, float prize_amount_in, std::string rules_in, bool call8Ball_in,
         bool callAllShots_in, bool call9Ball_in)
    : bet_amount(bet_amount_in),
      prize_amount(prize_amount_in),
      rules(std::move(rules_in)),
      call8Ball(call8Ball_in),
      callAllShots(callAllShots_in),
      call9Ball(call9Ball_in) {}

void LoadPlayGameBets(std::vector<Bet>& list) {
  // The texts are kept as the stake cards show them, including where they
  // disagree with the flags (tier 2, tier 8) and tier 14's double blank.
  list.emplace_back(1, 50, 100, "Standard", false, false, false);
  list.emplace_back(2, 200, 400, "Standard", true, true, true);
  list.emplace_back(3, 500, 1000, "Call pocket on 8 ball", true, false, false);
  list.emplace_back(4, 2000, 4000, "Call pocket on 8 ball", true, false, false);
  list.emplace_back(5, 5000, 10000, "Call pocket on All Shots", true, true, false);
  list.emplace_back(6, 10000, 20000, "Call pocket on All Shots", true, true, false);
  list.emplace_back(7, 50000, 100000, "Call pocket on 8 ball", true, false, false);
  list.emplace_back(8, 150000, 300000, "Call pocket on All Shots", true, false, false);
  list.emplace_back(9, 500000, 1000000, "Call pocket on All Shots", true, true, false);
  // The cushion rule exists only in the text, since Bet has no flag for it. The flags here equal
  // those of tier 3.
  list.emplace_back(10, 1000000, 2000000, "Cushion Shot on 8 Ball", true, false, false);
  list.emplace_back(11, 2000000, 4000000, "Cushion Shot on 8 Ball", true, false, false);
  list.emplace_back(12, 5000000, 10000000, "Call pocket on All Shots", true, true, true);
  // From this tier to the last, call9Ball is set in every row.
  list.emplace_back(13, 8000000, 16000000, "No Guidelines, Call Pocket on 8 Ball", true, false, true);
  // Amounts are stored as float, which holds every whole number only up to 16777216. The larger
  // ones here still fit exactly because they carry many factors of two: 100000000 is 390625 times
  // 256. A less round amount could be rounded.
  list.emplace_back(14, 10000000, 20000000, "No Guidelines, Call Pocket on  8 Ball", true, false, true);
  list.emplace_back(15, 20000000, 400000000, "No Guidelines, Call Pocket on All Shots", true, true, true);
  list.emplace_back(16, 30000000, 600000000, "No Guidelines, Call Pocket on All Shots", true, true, true);
  list.emplace_back(17, 50000000, 100000000, "No Guidelines, Call Pocket on Cushion Shot on 8 Ball", true, true,
                    true);
  list.emplace_back(18, 100000000, 200000000, "No Guidelines, Call Pocket on Cushion Shot on 8 Ball", true, true,
                    true);
}

// Tier numbers do not carry over between the tables: tier 1 here calls the 8, while tier 1 of the
// ordinary matches calls nothing. No row here sets call9Ball.
void LoadTournamentBets(std::vector<Bet>& list) {
  list.emplace_back(1, 200, 1000, "Call pocket on 8 ball", true, false, false);
  list.emplace_back(2, 500, 2500, "Call pocket on 8 ball", true, false, false);
  list.emplace_back(3, 2000, 10000, "Call pocket on 8 ball", true, false, false);
  list.emplace_back(4, 5000, 25000, "Call pocket on All Shots", true, true, false);
  list.emplace_back(5, 10000, 50000, "Call pocket on All Shots", true, true, false);
  list.emplace_back(6, 50000, 250000, "Call pocket on All Shots", true, true, false);
  list.emplace_back(7, 100000, 500000, "No Guidelines, Call Pocket on 8 Ball", true, false, false);
  list.emplace_back(8, 250000, 1000000, "No Guidelines, Call Pocket on All Shots", true, true, false);
}

}  // namespace pool
