#include "progress/wallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"

namespace quillow {

void Wallet::Load() {
    coin_ = PlayerPrefs::GetInt(keys::kCoin, 0);
}

void Wallet::Add(int amount) {
    const int64_t sum = int64_t(coin_) + amount;
    coin_ = int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(keys::kCoin, coin_);
}

std::optional<int> Wallet::Stored() {
    if (!PlayerPrefs::HasKey(keys::kCoin)) return std::nullopt;
    return PlayerPrefs::GetInt(keys::kCoin);
}

bool Wallet::Spend(int price) {
    if (coin_ < price) return false;
    Add(-price);
    return true;
}

}  // namespace quillow
