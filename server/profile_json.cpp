/*
 * Ties profile fields to the reply members that fill them; the spin flags and avatar_tex are not
 * listed, so a reply cannot set them through this binding.
 */
#include "server/profile_json.h"

namespace pool {

void BindJson(Profile& p, JsonFields& f) {
  f("user_id", p.user_id);
  f("user_extid", p.user_extid);
  f("Nickname", p.Nickname);
  f("avatar", p.avatar);
  f("avatar_type", p.avatar_type);
  f("avatar_chksum", p.avatar_chksum);
  f("level", p.level);
  f("point", p.point);
  f("maxPoint", p.maxPoint);
  f("rank", p.rank);
  f("cue_id", p.cue_id);
  f("remember_me", p.remember_me);
  f("username", p.username);
  f("pass", p.pass);
  f("table", p.table);
  f("type", p.type);
  f("ai", p.ai);
}

}  // namespace pool
