#include "game/core/PlayerPrefManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/storage/KeyValueStore.h"

using engine::Services;

void PlayerPrefManager::SaveInt(const std::string& rKey, int nValue) {
  ++mWriteCount;
  Services::Store().SetInt(rKey, nValue);
  TellIfUnsaved();
}

void PlayerPrefManager::SaveFloat(const std::string& rKey, float rValue) {
  ++mWriteCount;
  Services::Store().SetFloat(rKey, rValue);
  TellIfUnsaved();
}

void PlayerPrefManager::SaveString(const std::string& rKey, const std::string& rValue) {
  ++mWriteCount;
  Services::Store().SetString(rKey, rValue);
  TellIfUnsaved();
}

void PlayerPrefManager::SaveBool(const std::string& rKey, bool bValue) { SaveInt(rKey, bValue ? 1 : 0); }

void PlayerPrefManager::AddInt(const std::string& rKey, int nDelta) {
  ++mWriteCount;
  Services::Store().AddInt(rKey, nDelta);
  TellIfUnsaved();
}

// A default goes in only where the store holds nothing: never over a value
// of the file that could not be read (a store that did not open at launch),
// which would turn the player's progress into the defaults once it opens.
// It is returned as given rather than read back: the same value when the
// write lands, and still the default when the store cannot write.
int PlayerPrefManager::GetInt(const std::string& rKey, int nDefault) {
  if (!HasKey(rKey)) {
    ++mWriteCount;
    Services::Store().SetIntIfAbsent(rKey, nDefault);
    TellIfUnsaved();
    return nDefault;
  }
  return Services::Store().GetInt(rKey);
}

float PlayerPrefManager::GetFloat(const std::string& rKey, float rDefault) {
  if (!HasKey(rKey)) {
    ++mWriteCount;
    Services::Store().SetFloatIfAbsent(rKey, rDefault);
    TellIfUnsaved();
    return rDefault;
  }
  return Services::Store().GetFloat(rKey, rDefault);
}

std::string PlayerPrefManager::GetString(const std::string& rKey, const std::string& rDefault) {
  if (!HasKey(rKey)) {
    ++mWriteCount;
    Services::Store().SetStringIfAbsent(rKey, rDefault);
    TellIfUnsaved();
    return rDefault;
  }
  return Services::Store().GetString(rKey);
}

bool PlayerPrefManager::GetBool(const std::string& rKey, bool bDefault) { return GetInt(rKey, bDefault ? 1 : 0) == 1; }

bool PlayerPrefManager::HasKey(const std::string& rKey) const { return Services::Store().HasKey(rKey); }

void PlayerPrefManager::SaveTogether(const std::function<void()>& rSaves) {
  Services::Store().WriteTogether(rSaves);
  TellIfUnsaved();
}

void PlayerPrefManager::TellIfUnsaved() {
  engine::KeyValueStore& store = Services::Store();
  if (mToldUnsaved || !TellCannotSave || (store.Writable() && !store.Unsaved())) return;
  mToldUnsaved = true;  // also while the player is told, which may read the store
  mToldUnsaved = TellCannotSave();
  if (mToldUnsaved) engine::Log::Info("Told the player that progress cannot be saved");
}
