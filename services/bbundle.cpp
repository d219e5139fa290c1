/*
 * Builds the server addresses of bundles and converts bundle files and manifests between JSON text
 * and records. The two readers treat damage alike: a document of the wrong shape gives nullopt,
 * while a bad element is logged and left out so the others still load. Asset bytes travel as
 * Base64, because JSON strings cannot carry raw binary.
 */
#include "services/bbundle.h"

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "engine/net/digest.h"
#include "server/avatar_name.h"

namespace pool {

std::string_view GetTypeOfAsset(BBundleAssetType type) {
  switch (type) {
    case BBundleAssetType::PictureTexture: return kTextureType;
    case BBundleAssetType::SceneObject: return "SceneObject";
    case BBundleAssetType::Transform: return "Transform";
  }
  return "Object";
}

// Not a plain getter: a matching platform item overwrites `_url`, and the last match wins. With no
// match, or with PlatformIndependant false, `_url` is returned as it stands.
const std::string& BBundleObject::Url() {
  if (PlatformIndependant)
    for (const BBundlePlatformItem& item : PlatformItems)
      if (item.Platform == kBundlePlatform) _url = item.LocationUrl;
  return _url;
}

std::string BBundleObject::ToString(const std::string& objectName) {
  return "Bundle Object { object: " + objectName + ", Url: " + Url() +
         ", Platform Dependant: " + (PlatformIndependant ? "true" : "false") + " }";
}

std::string BundleAddress(std::string_view root, std::string_view name) {
  return std::string(root) + "Asset/Android/" + UrlEncode(name) + std::string(kBundleExtension);
}

std::string BundleManifestAddress(std::string_view root) { return std::string(root) + "Asset/Android/manifest.json"; }

bool IsBundleName(std::string_view name) {
  // The name also becomes a file name in the cache folder, so separators are refused and a leading
  // dot rules out "..". For example "table-1.2" passes, while "a/b" and ".." fail.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::vector<BundleAsset>> ReadBundle(std::string_view text, Log& log) {
  // With exceptions off, a parse error gives a discarded value, which fails the is_object test
  // below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("assets") || !j["assets"].is_array()) {
    log.Warning("bundles: not a bundle file");
    return std::nullopt;
  }
  std::vector<BundleAsset> out;
  for (const nlohmann::json& a : j["assets"]) {
    // A missing key yields the null default, which is no string, so one test covers both missing
    // and mistyped fields. The is_object test must come first, since value() throws on anything
    // else.
    if (!a.is_object() || !a.value("name", nlohmann::json()).is_string() ||
        !a.value("type", nlohmann::json()).is_string() || !a.value("data", nlohmann::json()).is_string()) {
      log.Warning("bundles: an asset without its name, type or data; skipped");
      continue;
    }
    std::optional<std::string> data = net::Base64Decode(a["data"].get<std::string>());
    if (!data) {
      log.Warning("bundles: the asset \"" + a["name"].get<std::string>() + "\" is not Base64; skipped");
      continue;
    }
    out.push_back({a["name"].get<std::string>(), a["type"].get<std::string>(), std::move(*data)});
  }
  return out;
}

std::string WriteBundle(const std::vector<BundleAsset>& assets) {
  nlohmann::json list = nlohmann::json::array();
  for (const BundleAsset& a : assets)
    list.push_back({{"name", a.name}, {"type", a.type}, {"data", net::Base64Encode(a.data)}});
  return nlohmann::json{{"assets", list}}.dump();
}

std::optional<std::vector<BundleEntry>> ReadManifest(std::string_view text, Log& log) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("bundles") || !j["bundles"].is_array()) {
    log.Warning("bundles: the manifest is not readable");
    return std::nullopt;
  }
  std::vector<BundleEntry> out;
  for (const nlohmann::json& b : j["bundles"]) {
    try {
      // at() throws on a missing key and get() on a wrong type; these and the name check share one
      // catch, which drops just this entry.
      BundleEntry e{b.at("name").get<std::string>(), b.at("version").get<int32_t>(), b.at("size").get<int64_t>(),
                    b.at("sha256").get<std::string>()};
      if (!IsBundleName(e.name)) throw std::invalid_argument("name");
      out.push_back(std::move(e));
    } catch (const std::exception&) {
      log.Warning("bundles: a manifest entry is not readable; skipped");
    }
  }
  return out;
}

std::string WriteManifest(const std::vector<BundleEntry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const BundleEntry& e : entries)
    list.push_back({{"name", e.name}, {"version", e.version}, {"size", e.size}, {"sha256", e.sha256}});
  return nlohmann::json{{"bundles", list}}.dump(1);
}

}  // namespace pool
