#pragma once
// The one gateway to the persistent key-value store (Services::Store()).
//
// Reading a key the store does not hold writes the caller's default and
// returns it, so after its first read every key exists (and a store that
// cannot write still hands out the defaults). A default never replaces a
// value the file holds, also one the store could not read. Booleans are
// the integers 1 and 0, and only an exact 1 reads as true. Nothing is
// cached: every call goes to the store, so a store swapped in by a test is
// used at once.
#include <functional>
#include <string>

#include "engine/core/LazySingleton.h"

class PlayerPrefManager : public engine::LazySingleton<PlayerPrefManager> {
 public:
  void SaveInt(const std::string& rKey, int nValue);
  void SaveFloat(const std::string& rKey, float rValue);
  void SaveString(const std::string& rKey, const std::string& rValue);
  void SaveBool(const std::string& rKey, bool bValue);

  int GetInt(const std::string& rKey, int nDefault);
  float GetFloat(const std::string& rKey, float rDefault);
  std::string GetString(const std::string& rKey, const std::string& rDefault);
  bool GetBool(const std::string& rKey, bool bDefault);
  // Adds to a stored integer in one step of the store: credits made at once
  // (two copies of the game) all count.
  void AddInt(const std::string& rKey, int nDelta);

  bool HasKey(const std::string& rKey) const;

  // Runs rSaves and stores the writes it makes together: after a crash all
  // of them are there or none (a win's progress and its coins).
  void SaveTogether(const std::function<void()>& rSaves);

  // A store that cannot save (a read-only file, a full disk, a read-only
  // folder, a folder in its place) still plays, keeping the run's progress in
  // memory. After such a save, or at TellIfUnsaved, this tells the player,
  // until it returns true (told: once a run); false while it cannot show
  // anything yet. None: nobody to tell.
  std::function<bool()> TellCannotSave;
  // Tells the player now if the store does not take writes (start-up calls
  // it once the screens are up: a read-only store may see no save for long).
  void TellIfUnsaved();

  // Writes made through this instance, defaults included: lets tests tell a
  // write of an unchanged value from no write at all.
  int WriteCount() const { return mWriteCount; }

 private:
  friend class engine::LazySingleton<PlayerPrefManager>;

  PlayerPrefManager() = default;

  int mWriteCount = 0;
  bool mToldUnsaved = false;
};
