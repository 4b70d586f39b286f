// SkinInventory: the skins the player owns ("UnlockedSkins"), the one selected ("SelectedSkin")
// and the block colour chosen per colour skin ("CustomColorIds"). Held by Data; the game's
// start-up loads it before the first board is dressed. Every change is stored at once.
#pragma once
#include <vector>

namespace quillow {

class Wallet;

class SkinInventory {
public:
    // The catalogue's checks on what was stored, handed in by the loader (progress knows no
    // catalogue): a repair of the owned list, a valid selection, a valid colour-choice list.
    using RepairOwned = bool (*)(std::vector<int>& owned);
    using CheckSelected = int (*)(int stored, const std::vector<int>& owned);
    using CheckColors = std::vector<int> (*)(std::vector<int> stored);

    // One choice per colour skin 0-12.
    static constexpr int kColorSkinCount = 13;

    void LoadColorChoices(CheckColors check);
    // The owned list (renumbered once per installation for the old numbering) and the selection.
    void LoadOwned(RepairOwned repair, CheckSelected check);

    const std::vector<int>& Owned() const { return owned_; }
    bool Owns(int skinId) const;
    int Selected() const { return selected_; }
    const std::vector<int>& ColorChoices() const { return colorChoices_; }
    // The chosen colour of a colour skin; 0 for any other id.
    int ColorChoice(int skinId) const;

    // Appends the skin to the owned list (the caller checks ownership first).
    void Unlock(int skinId);
    void Select(int skinId);
    // Chooses the colour of the selected skin; false when it is no colour skin.
    bool ChooseColor(int colorId);

    // Whether the shop's first random unlock was drawn already ("FirstUnlockSkin").
    static bool FirstUnlockDone();

private:
    std::vector<int> owned_;
    int selected_ = 0;
    std::vector<int> colorChoices_;
};

// A purchase in the skin shop, as one commit: the price is taken and the skin added, or, when
// the balance does not cover it, nothing changes (false). `randomDraw` also records that the
// shop's random unlock has been drawn. Selecting the new skin is the caller's next step.
bool BuySkin(Wallet& wallet, SkinInventory& skins, int skinId, int price, bool randomDraw = false);

}  // namespace quillow
