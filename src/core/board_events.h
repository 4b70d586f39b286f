// BoardEvents: what the board tells the game around it (a block left or was bumped, the board
// was cleared, a fragment was picked up, an endless block was removed). The board emits; flow,
// modes, services and screens subscribe, so the board calls nothing above it. One channel per
// running game (BoardEvents::Main); listeners run at once, on the main loop, in the order they
// subscribed. A Subscription unsubscribes when it is destroyed.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

class GameObject;

// A block starts to leave the board (tapped away, sent by a hint); not in the shape editor.
struct BlockLeft {
    int cell = 0;     // cell index; in endless mode the index within its stage
    int stageId = 0;  // endless stage of the block; 0 on other boards
    bool endless = false;
    int level = -1;  // the board's level index; -1 when there is no board
};

// A block starts a bump: the move rule found it blocked, or a moving block touched it.
struct BlockBumped {
    int cell = 0;
    int stageId = 0;
    bool byContact = false;  // nudged by a moving block, not stopped by the move rule
};

// The last block has left. Emitted inside the level end's save commit, after the board's own
// records (unlocked level, fragment, cache): listeners add theirs to the same commit.
struct BoardCleared {
    int level = 0;
    bool challenge = false;
    int challengeId = -1;    // the challenge played; -1 on a numbered level
    int fragmentId = -1;     // the fragment the board gained; -1 for none
    int unlockedLevel = -1;  // the level index this end unlocked; -1 for none
};

// The cleared board's records are saved: what follows the level end may be shown.
struct BoardClearRecorded : BoardCleared {};

// The fifth wrong tap of a challenge.
struct ChallengeLost {
    int challengeId = 0;
};

// The puzzle block was tapped away; its fragment flies from the block's world position.
struct FragmentPickedUp {
    int cell = 0;
    Vector3 position{0.f};
};

// An endless block is gone from its stage: it left the play area, or faded out (the stage
// removal reward).
struct StageBlockRemoved {
    int stageId = 0;
    int cell = 0;
    bool faded = false;
};

// The shape editor's delete mode: a tapped block is destroyed right after its listeners run.
struct EditBlockDeleted {
    const GameObject* object = nullptr;
};

// Cancels one subscription when destroyed or reset; move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (std::function<void()> cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    explicit operator bool() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

// The listeners of one event type, called in subscription order.
template <class Event>
class EventList {
public:
    using Listener = std::function<void(const Event&)>;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
        state_->entries.push_back(entry);
        return Subscription([state = std::weak_ptr<State>(state_), weak = std::weak_ptr<Entry>(entry)] {
            std::shared_ptr<State> s = state.lock();
            std::shared_ptr<Entry> e = weak.lock();
            if (!e) return;
            e->alive = false;  // an emit in progress skips it too
            if (s) std::erase(s->entries, e);
        });
    }

    void Emit(const Event& event) const {
        // A listener may subscribe or cancel others (or itself) while it runs: a cancelled one is
        // skipped, a new one hears the next event. The copy keeps each running listener alive.
        const std::vector<std::shared_ptr<Entry>> entries = state_->entries;
        for (const std::shared_ptr<Entry>& e : entries)
            if (e->alive) e->listener(event);
    }

    size_t size() const { return state_->entries.size(); }

private:
    struct Entry {
        Listener listener;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct BoardEvents {
    EventList<BlockLeft> blockLeft;
    EventList<BlockBumped> blockBumped;
    EventList<BoardCleared> boardCleared;
    EventList<BoardClearRecorded> boardClearRecorded;
    EventList<ChallengeLost> challengeLost;
    EventList<FragmentPickedUp> fragmentPickedUp;
    EventList<StageBlockRemoved> stageBlockRemoved;
    EventList<EditBlockDeleted> editBlockDeleted;

    // The channel of the running game: the board emits on it, the scene's components subscribe
    // when they register.
    static BoardEvents& Main() {
        static BoardEvents events;
        return events;
    }
};

}  // namespace quillow
