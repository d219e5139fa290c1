/*
 * Builds two sentences, the wins still needed for a free spin and the price in the offer, in the
 * language asked for. Each has a table of fourteen rows, and Match finds the row whose language
 * word occurs in the given name. The number or price is then put between that row's prefix and
 * suffix; with no row the result is a single space.
 */
#include "shop/rewards/reward_texts.h"

#include <array>

namespace pool {

namespace {

struct Row {
  std::string_view language, prefix, suffix;
};

constexpr std::array<Row, 14> kWinLeft = {{
    {"English", "Win ", " more games for a free spin"},
    {"German", "Gewinnen Sie ", " weitere Spiele für einen Freispiel"},
    {"French", "Gagnez ", "jeux pour un spin gratuit"},
    {"Indonesian", "Win ", " game lebih untuk spin bebas"},
    {"Italian", "Vinci ", " più giochi per un giro gratuito"},
    {"Thai", "ชนะ ", " เกมมากขึ้นสำหรับการหมุนฟรี"},
    {"Russian", "Выиграйте ", " больше игр за бесплатный спин"},
    {"Spanish", "Gana ", " más juegos para una tirada gratis"},
    {"Portuguese", "Ganhe ", " mais jogos para uma rodada grátis"},
    {"Chinese", "赢得 ", " 更多的游戏免费旋转"},
    {"Korean", "무료 스핀으로 ", " 번 더 승리하십시오"},
    {"Japanese", "フリースピンのためにより多くのゲームを ", " に勝つ"},
    {"Turkish", "Ücretsiz bir dönüş için ", " daha fazla oyun kazanın"},
    {"Arabic", "فوز ", " المزيد من الألعاب لتدور الحرة"},
}};

constexpr std::array<Row, 14> kOffer = {{
    {"English", "for only ", ""},
    {"German", "für nur", ""},
    {"French", "pour seulement", ""},
    {"Indonesian", "hanya seharga ", ""},
    {"Italian", " a soli", ""},
    {"Thai", "เพียง ", " อาร์เอส"},
    {"Russian", "всего за ғ", ""},
    {"Spanish", "por solo", ""},
    {"Portuguese", "por apenas", ""},
    {"Chinese", "仅", "卢比"},
    {"Korean", "단돈", ""},
    {"Japanese", "たったの", ""},
    {"Turkish", "Sadece", ""},
    {"Arabic", "فقط", "روبية"},
}};

// Goes through the whole table without stopping, which is what makes a later match replace an
// earlier one. The search heeds letter case, and an empty name matches no row. The pointer leads
// into a constant table, so it stays valid.
template <std::size_t N>
const Row* Match(const std::array<Row, N>& rows, std::string_view language) {
  const Row* found = nullptr;
  for (const Row& r : rows)
    if (language.find(r.language) != std::string_view::npos) found = &r;
  return found;
}

}  // namespace

std::string winLeftText(std::string_view language, int wins) {
  const Row* r = Match(kWinLeft, language);
  if (r == nullptr) return " ";
  // English with 3 wins gives "Win 3 more games for a free spin".
  return std::string(r->prefix) + std::to_string(wins) + std::string(r->suffix);
}

std::string mDynamicLanguageText(std::string_view language, std::string_view price) {
  const Row* r = Match(kOffer, language);
  if (r == nullptr) return " ";
  return std::string(r->prefix) + std::string(price) + std::string(r->suffix);
}

}  // namespace pool
