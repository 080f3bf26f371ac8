#include "platform/sync/LockedSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using platform::sync::LockedSlot;

namespace {

TEST(LockedSlotTest, ExchangeGivesBackWhatWasThere) {
    LockedSlot<std::string> slot("initial");
    EXPECT_EQ(slot.exchange("first"), "initial");
    EXPECT_EQ(slot.exchange("second"), "first");
    EXPECT_EQ(slot.get(), "second");
    slot.set("");
    EXPECT_EQ(slot.exchange("third"), "");
}

TEST(LockedSlotTest, HookTakenFromTheSlotMayReplaceItself) {
    LockedSlot<std::function<int()>> slot;
    EXPECT_FALSE(slot.get()) << "an empty slot holds a default value";
    slot.set([&slot] {
        slot.set([] { return 2; });
        return 1;
    });
    EXPECT_EQ(slot.get()(), 1);
    EXPECT_EQ(slot.get()(), 2);
}

TEST(LockedSlotTest, ConcurrentExchangesLoseNoValue) {
    LockedSlot<int> slot(-1);
    constexpr int THREADS = 4;
    constexpr int EACH = 2000;
    std::vector<std::vector<int>> taken(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < EACH; ++i)
                taken[t].push_back(slot.exchange(t * EACH + i));
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<int> all{slot.get()};
    for (const auto& each : taken)
        all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    std::vector<int> expected;
    for (int value = -1; value < THREADS * EACH; ++value)
        expected.push_back(value);
    EXPECT_EQ(all, expected) << "every value put in came out exactly once";
}

TEST(LockedSlotTest, WithWorksOnTheHeldValue) {
    LockedSlot<std::map<std::string, std::string>> table;
    table.with([](auto& values) { values["name"] = "value"; });
    EXPECT_EQ(table.with([](auto& values) { return values.count("name"); }), 1u);
    EXPECT_EQ(table.get().at("name"), "value");
}

} // namespace
