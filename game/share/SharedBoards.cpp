/*
 * Keeps the list of shared boards as one JSON string in the player's preferences. Each change
 * reads the whole list through All, alters that copy and writes it back through Save, so an Entry
 * handed out is a snapshot and changing it stores nothing. The code string is the key: Add removes
 * an older entry with the same code, and the Record methods do nothing for a code that is not
 * listed.
 */
#include "game/share/SharedBoards.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/core/PlayerPrefManager.h"
#include "game/model/Model.h"

namespace {

constexpr const char* kKey = "shared_boards";
constexpr int kProvenTextId = 123;     // "Won by its maker: {0}"
constexpr int kNotProvenTextId = 124;  // "Not proven"

// The keys written here must match those All reads. An unmeasured share is left out, so that it
// reads back as none and not as 0.
void Save(const std::vector<SharedBoards::Entry>& rEntries) {
  nlohmann::json list = nlohmann::json::array();
  for (const SharedBoards::Entry& e : rEntries) {
    nlohmann::json item = {
        {"code", e.Code}, {"name", e.Name}, {"proven", e.Maker.Proven}, {"stars", e.Maker.Stars}, {"best", e.Best}};
    if (e.WinShare) item["winShare"] = *e.WinShare;
    list.push_back(std::move(item));
  }
  PlayerPrefManager::Instance().SaveString(kKey, list.dump());
}

}  // namespace

std::vector<SharedBoards::Entry> SharedBoards::All() {
  std::vector<Entry> entries;
  // A damaged list reads as what of it can be read: the boards are only
  // bookmarks, each its own code.
  const nlohmann::json list =
      nlohmann::json::parse(PlayerPrefManager::Instance().GetString(kKey, "[]"), nullptr, false);
  // Parsing runs without exceptions: malformed text gives a discarded value, which is no array,
  // and so an empty list.
  if (!list.is_array()) return entries;
  for (const nlohmann::json& item : list) {
    // An item without a code cannot be opened; skipped here, it is gone from the store at the next
    // Save.
    if (!item.is_object() || !item.contains("code") || !item["code"].is_string()) continue;
    Entry e;
    e.Code = item["code"].get<std::string>();
    e.Name = item.value("name", std::string());
    e.Maker.Proven = item.value("proven", false);
    // Stars count only with a proof: a stored 5 reads as 3 when proven, and as 0 when not.
    e.Maker.Stars = e.Maker.Proven ? std::clamp(item.value("stars", 0), 0, 3) : 0;
    e.Best = std::clamp(item.value("best", 0), 0, 3);
    if (item.contains("winShare") && item["winShare"].is_number())
      e.WinShare = std::clamp(item["winShare"].get<double>(), 0.0, 1.0);
    entries.push_back(std::move(e));
  }
  return entries;
}

void SharedBoards::Add(const std::string& rCode, const std::string& rName, ShareVerdict rMaker) {
  if (rCode.size() > kMaxKeptCode) return;
  std::vector<Entry> entries = All();
  Entry entry{rCode, rName, rMaker, 0};
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Code == rCode; });
  // Reopening takes the new name and verdict, even a verdict that is not proven, but carries over
  // the player's own results. They are copied first, since erase invalidates the iterator.
  if (it != entries.end()) {
    entry.Best = it->Best;
    entry.WinShare = it->WinShare;
    entries.erase(it);
  }
  entries.insert(entries.begin(), entry);
  // The newest is at the front, so the cut drops the last entry along with its best and its share.
  if (entries.size() > kMaxBoards) entries.resize(kMaxBoards);
  Save(entries);
}

void SharedBoards::RecordWin(const std::string& rCode, int nStars) {
  std::vector<Entry> entries = All();
  for (Entry& e : entries) {
    // An equal or lower result writes nothing: with a best of 2, only 3 stars reach the store.
    if (e.Code != rCode || nStars <= e.Best) continue;
    e.Best = std::min(nStars, 3);
    Save(entries);
    return;
  }
}

std::optional<SharedBoards::Entry> SharedBoards::Find(const std::string& rCode) {
  for (Entry& e : All()) {
    // Moving out is fine, as All returned a temporary list that lives until the loop ends.
    if (e.Code == rCode) return std::move(e);
  }
  return std::nullopt;
}

void SharedBoards::RecordWinShare(const std::string& rCode, double nShare) {
  std::vector<Entry> entries = All();
  for (Entry& e : entries) {
    // Unlike a best, a share replaces the earlier one even when it is lower.
    if (e.Code != rCode) continue;
    e.WinShare = std::clamp(nShare, 0.0, 1.0);
    Save(entries);
    return;
  }
}

std::string SharedBoards::VerdictText(ShareVerdict rVerdict) {
  const LanguageModel& language = Model::Instance().Language();
  if (!rVerdict.Proven) return language.GetLanguage(kNotProvenTextId);
  std::string stars;
  for (int i = 0; i < 3; ++i) stars += i < rVerdict.Stars ? "★" : "☆";
  return language.GetLanguage(kProvenTextId, std::vector<std::string>{stars});
}
