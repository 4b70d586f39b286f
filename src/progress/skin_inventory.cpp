#include "progress/skin_inventory.h"

#include <algorithm>

#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "progress/wallet.h"

namespace quillow {

void SkinInventory::LoadColorChoices(CheckColors check) {
    colorChoices_ = check(PackedIntArray::Get(keys::kCustomColorIds, 0, kColorSkinCount));
}

void SkinInventory::LoadOwned(RepairOwned repair, CheckSelected check) {
    owned_.clear();
    for (int v : PackedIntArray::Get(keys::kUnlockedSkins, 0, 1)) owned_.push_back(v);
    repair(owned_);
    if (PlayerPrefs::GetInt(keys::kOldSkin, 0) == 0) {
        // The renumbered list and its flag in one commit: done twice, 13 would move again.
        PlayerPrefs::WriteGroup group;
        // Once per installation: the old numbering had no skin 13, so 13 and 12 move up one.
        // 13 goes first so that a 12 moved to 13 is not moved again.
        for (int& s : owned_)
            if (s == 13) {
                s = 14;
                break;
            }
        for (int& s : owned_)
            if (s == 12) {
                s = 13;
                break;
            }
        PackedIntArray::Set(keys::kUnlockedSkins, owned_);
        PlayerPrefs::SetInt(keys::kOldSkin, 1);
    }
    selected_ = check(PlayerPrefs::GetInt(keys::kSelectedSkin, 0), owned_);
}

bool SkinInventory::Owns(int skinId) const {
    return std::find(owned_.begin(), owned_.end(), skinId) != owned_.end();
}

int SkinInventory::ColorChoice(int skinId) const {
    if (skinId < 0 || skinId >= int(colorChoices_.size())) return 0;
    return colorChoices_[size_t(skinId)];
}

void SkinInventory::Unlock(int skinId) {
    owned_.push_back(skinId);
    PackedIntArray::Set(keys::kUnlockedSkins, owned_);
}

void SkinInventory::Select(int skinId) {
    selected_ = skinId;
    PlayerPrefs::SetInt(keys::kSelectedSkin, selected_);
}

bool SkinInventory::ChooseColor(int colorId) {
    if (selected_ < 0 || selected_ >= int(colorChoices_.size())) return false;
    colorChoices_[size_t(selected_)] = colorId;
    PackedIntArray::Set(keys::kCustomColorIds, colorChoices_);
    return true;
}

bool SkinInventory::FirstUnlockDone() {
    return PlayerPrefs::GetInt(keys::kFirstUnlockSkin, 0) != 0;
}

bool BuySkin(Wallet& wallet, SkinInventory& skins, int skinId, int price, bool randomDraw) {
    if (wallet.Coin() < price) return false;
    // The flag, the skin and the coins in one commit: a kill can neither keep the coins
    // without the skin nor give the skin for free.
    PlayerPrefs::WriteGroup group;
    if (randomDraw) PlayerPrefs::SetInt(keys::kFirstUnlockSkin, 1);
    skins.Unlock(skinId);
    wallet.Spend(price);
    return true;
}

}  // namespace quillow
