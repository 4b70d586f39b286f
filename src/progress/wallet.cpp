#include "progress/wallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "progress/stored_range.h"

namespace quillow {

void Wallet::Load() {
    coin_ = ReadClamped(keys::kCoin, 0, keys::kCoinRange);
}

void Wallet::Add(int amount) {
    const int64_t sum = int64_t(coin_) + amount;
    coin_ = int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(keys::kCoin, coin_);
}

std::optional<int> Wallet::Stored() {
    if (!PlayerPrefs::HasKey(keys::kCoin)) return std::nullopt;
    // Shown to the player as the balance kept, so held to the range as Load holds it (Load logs).
    const int v = PlayerPrefs::GetInt(keys::kCoin);
    return std::clamp(v, keys::kCoinRange.lo, keys::kCoinRange.hi);
}

bool Wallet::Spend(int price) {
    if (coin_ < price) return false;
    Add(-price);
    return true;
}

}  // namespace quillow
