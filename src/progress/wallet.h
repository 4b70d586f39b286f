// Wallet: the player's coins (the stored "Coin"). Held by Data for the scene; loaded by the game's
// start-up before the first board and changed only through Add and Spend, each change stored at once.
#pragma once
#include <optional>

namespace quillow {

class Wallet {
public:
    // Reads the stored balance.
    void Load();
    // The balance the save holds, when it holds one (read without loading, e.g. after a repair).
    static std::optional<int> Stored();
    int Coin() const { return coin_; }
    // Adds (or, negative, takes) coins and stores the balance. Saturating: a damaged stored
    // balance plus a reward must not wrap into a debt.
    void Add(int amount);
    // Takes `price` when the balance covers it (stored); false, and nothing changes, otherwise.
    bool Spend(int price);

private:
    int coin_ = 0;
};

}  // namespace quillow
