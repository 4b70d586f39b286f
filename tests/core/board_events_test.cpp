// The board's event channel: listeners hear each event at once in subscription order, a
// subscription ends with its token, and listeners may cancel or subscribe while an event runs.
#include "core/board_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillow {
namespace {

TEST(BoardEvents, ListenersHearEachEventInSubscriptionOrderUntilTheirTokenGoes) {
    EventList<BlockLeft> list;
    std::vector<std::string> heard;
    Subscription a =
        list.Subscribe([&](const BlockLeft& e) { heard.push_back("a" + std::to_string(e.cell)); });
    std::optional<Subscription> b =
        list.Subscribe([&](const BlockLeft& e) { heard.push_back("b" + std::to_string(e.cell)); });
    Subscription c =
        list.Subscribe([&](const BlockLeft& e) { heard.push_back("c" + std::to_string(e.cell)); });
    list.Emit({1});
    b.reset();  // destroyed: unsubscribed
    list.Emit({2});
    Subscription moved = std::move(c);  // the move carries the subscription, it does not end it
    list.Emit({3});
    moved.Reset();
    moved.Reset();  // a second reset does nothing
    list.Emit({4});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2", "a3", "c3", "a4"}));
    EXPECT_EQ(list.size(), 1u);
}

TEST(BoardEvents, AListenerMayCancelOrAddListenersWhileAnEventRuns) {
    EventList<BoardCleared> list;
    std::vector<std::string> heard;
    Subscription first, second, third, added;
    first = list.Subscribe([&](const BoardCleared&) {
        heard.push_back("first");
        first.Reset();   // cancels itself while it runs
        second.Reset();  // and one still to come
        if (!added) added = list.Subscribe([&](const BoardCleared&) { heard.push_back("added"); });
    });
    second = list.Subscribe([&](const BoardCleared&) { heard.push_back("second"); });
    third = list.Subscribe([&](const BoardCleared&) { heard.push_back("third"); });
    list.Emit({});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"})) << "a listener added meanwhile waits";
    heard.clear();
    list.Emit({});
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "added"}));
}

TEST(BoardEvents, ATokenMayOutliveItsList) {
    Subscription token;
    {
        EventList<ChallengeLost> list;
        token = list.Subscribe([](const ChallengeLost&) {});
    }
    token.Reset();  // the list is gone: nothing to cancel, nothing breaks
    EXPECT_FALSE(token);
}

}  // namespace
}  // namespace quillow
