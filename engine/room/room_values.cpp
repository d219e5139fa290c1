/*
 * Turns room values into text for logs and dumps: a type name, a space, then the value in a form
 * that depends on the type.
 */
#include "engine/room/room_values.h"

#include <cstdio>

namespace pool::room {
namespace {

// Nine significant digits are enough to tell any two floats apart: 0.1f gives 0.100000001, while 1
// stays "1".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

std::string ValueTypeName(const RoomValue& value) {
  // Indexed by the variant's alternative, so the names must keep the order of RoomValue's types.
  // CustomValue, the last one, returns before the lookup and has no entry.
  static const char* const kNames[] = {"int32", "int64", "float", "bool", "string", "vec2", "vec3"};
  if (const auto* c = std::get_if<CustomValue>(&value)) return "custom " + std::to_string(c->code);
  return kNames[value.index()];
}

std::string ValueText(const RoomValue& value) {
  std::string text = ValueTypeName(value) + " ";
  if (const auto* v = std::get_if<int32_t>(&value)) return text + std::to_string(*v);
  if (const auto* v = std::get_if<int64_t>(&value)) return text + std::to_string(*v);
  if (const auto* v = std::get_if<float>(&value)) return text + Number(*v);
  if (const auto* v = std::get_if<bool>(&value)) return text + (*v ? "true" : "false");
  if (const auto* v = std::get_if<std::string>(&value)) return text + "\"" + *v + "\"";
  if (const auto* v = std::get_if<Vec2>(&value)) return text + "(" + Number(v->x) + ", " + Number(v->y) + ")";
  if (const auto* v = std::get_if<Vec3>(&value)) {
    return text + "(" + Number(v->x) + ", " + Number(v->y) + ", " + Number(v->z) + ")";
  }
  const auto& c = std::get<CustomValue>(value);
  static const char kHex[] = "0123456789abcdef";
  // Writes two digits a byte, high half first: 0x1f gives "1f".
  for (uint8_t b : c.bytes) text += {kHex[b >> 4], kHex[b & 15]};
  return text;
}

}  // namespace pool::room
