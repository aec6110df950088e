/*
 * Tests a linked list of untyped item pointers that owns its nodes but not the items. Tests change
 * a list and pass it to consistent together with the items it should now hold, so structure and
 * content are checked in one call. The fixture lends the addresses of six ints as items. The last
 * test does without the fixture: it applies the same random operations to a list and a std::vector
 * and compares the two after every step.
 */
#include "core/pointer_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the list's invariants and returns its items head to tail.
::testing::AssertionResult consistent(const t_pointer_list& list, const std::vector<void*>& expected)
{
    std::vector<void*> items;
    const t_pointer_list_node* last = nullptr;
    for (const t_pointer_list_node* node = list.head(); node != nullptr; node = node->next) {
        items.push_back(node->item);
        last = node;
        // Bounds the walk so that a cycle ends in a failure and not in an endless loop: with three
        // items expected, it gives up at the fifth node.
        if (items.size() > expected.size() + 1)
            return ::testing::AssertionFailure() << "more nodes than expected (a cycle?)";
    }
    if (static_cast<int>(items.size()) != list.count())
        return ::testing::AssertionFailure() << "count " << list.count() << " but " << items.size() << " nodes";
    // For an empty list last is still null, so the tail must be null as well.
    if (list.tail() != last)
        return ::testing::AssertionFailure() << "tail is not the last node";
    if ((list.head() == nullptr) != (list.count() == 0) || (list.tail() == nullptr) != (list.count() == 0))
        return ::testing::AssertionFailure() << "head/tail null does not match count 0";
    if (items != expected)
        return ::testing::AssertionFailure() << "items differ from the expected order";
    // The iterators are checked apart from the next pointers. The walk above has already reached a
    // null next, so the chain is known to end.
    std::vector<void*> iterated(list.begin(), list.end());
    if (iterated != expected)
        return ::testing::AssertionFailure() << "iteration differs from the node chain";
    return ::testing::AssertionSuccess();
}

class pointer_list_fixture : public ::testing::Test {
protected:
    // Item i holds 10 + i, so odd indices hold odd values, and a write through an item pointer
    // would show up as a changed number.
    int values[6] = {10, 11, 12, 13, 14, 15};
    void* item(int i) { return &values[i]; }

    // Appends items 0 to n - 1 in order; n may be at most 6, the size of values.
    t_pointer_list list_of(int n)
    {
        t_pointer_list list;
        for (int i = 0; i < n; ++i)
            list.append(item(i));
        return list;
    }
    std::vector<void*> items(std::initializer_list<int> indices)
    {
        std::vector<void*> result;
        for (int i : indices)
            result.push_back(item(i));
        return result;
    }
};

TEST_F(pointer_list_fixture, empty_list)
{
    t_pointer_list list;
    EXPECT_TRUE(consistent(list, {}));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.item_at(0), nullptr);
    // Erasing a null node is a harmless no-op that returns null, as are the out-of-range remove
    // and the clear that follow.
    EXPECT_EQ(list.erase_node(nullptr, nullptr), nullptr);
    list.remove_at(0);
    list.clear();
    EXPECT_TRUE(consistent(list, {}));
}

TEST_F(pointer_list_fixture, append_keeps_order_and_returns_the_node)
{
    t_pointer_list list;
    t_pointer_list_node* first = list.append(item(0));
    EXPECT_EQ(list.head(), first);
    EXPECT_EQ(list.tail(), first);
    t_pointer_list_node* second = list.append(item(1));
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->item, item(1));
    list.append(nullptr);  // a null item is an item like any other
    EXPECT_TRUE(consistent(list, {item(0), item(1), nullptr}));
    EXPECT_EQ(list.item_at(1), item(1));
    // Index 3 equals the count and is out of range. Null alone does not prove that, since index 2
    // holds a null item and would also give null.
    EXPECT_EQ(list.item_at(3), nullptr);
    EXPECT_EQ(list.item_at(-1), nullptr);
}

TEST_F(pointer_list_fixture, remove_at)
{
    struct t_case {
        const char* name;
        int size;
        int index;
        std::vector<int> remaining;
    };
    // Each row gives the size, the index to remove and the item indices left over. An index of -1
    // or one equal to the count must change nothing.
    const t_case cases[] = {
        {"only_node", 1, 0, {}},
        {"head", 3, 0, {1, 2}},
        {"middle", 3, 1, {0, 2}},
        {"tail_moves_to_predecessor", 3, 2, {0, 1}},
        {"index_equal_to_count", 3, 3, {0, 1, 2}},
        {"negative_index", 3, -1, {0, 1, 2}},
        {"empty_list", 0, 0, {}},
    };
    for (const t_case& c : cases) {
        t_pointer_list list = list_of(c.size);
        list.remove_at(c.index);
        std::vector<void*> expected;
        for (int i : c.remaining)
            expected.push_back(item(i));
        EXPECT_TRUE(consistent(list, expected)) << c.name;
        // A list that lost its tail still appends at the right place.
        list.append(item(5));
        // In the tail case items 0 and 1 remain, so the result must be 0, 1, 5; a tail still
        // pointing at the removed node would lose the new one.
        expected.push_back(item(5));
        EXPECT_TRUE(consistent(list, expected)) << c.name << " after append";
    }
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(values[v], 10 + v) << "items are never touched";
}

TEST_F(pointer_list_fixture, erase_node_returns_the_follower)
{
    {
        t_pointer_list list = list_of(3);
        t_pointer_list_node* head = list.head();
        // A null predecessor is how the caller says that the node is the head.
        t_pointer_list_node* follower = list.erase_node(head, nullptr);
        EXPECT_EQ(follower, list.head()) << "erasing the head returns the new head";
        EXPECT_TRUE(consistent(list, items({1, 2})));
    }
    {
        t_pointer_list list = list_of(3);
        t_pointer_list_node* middle = list.head()->next;
        t_pointer_list_node* follower = list.erase_node(middle, list.head());
        EXPECT_EQ(follower, list.tail());
        EXPECT_TRUE(consistent(list, items({0, 2})));
    }
    {
        t_pointer_list list = list_of(3);
        t_pointer_list_node* previous = list.head()->next;
        // Nothing follows the last node, so null is the correct result of a successful erase here.
        EXPECT_EQ(list.erase_node(list.tail(), previous), nullptr);
        EXPECT_EQ(list.tail(), previous) << "the predecessor becomes the tail";
        EXPECT_TRUE(consistent(list, items({0, 1})));
    }
    {
        t_pointer_list list = list_of(1);
        EXPECT_EQ(list.erase_node(list.head(), nullptr), nullptr);
        EXPECT_TRUE(consistent(list, {}));
    }
    {
        // A predecessor that does not lead to the node leaves the list intact.
        t_pointer_list list = list_of(3);
        // The tail's predecessor is the middle node, so neither the head nor null fits. Null comes
        // back here as it does after erasing the tail, so the return value alone does not tell a
        // refusal from a success.
        EXPECT_EQ(list.erase_node(list.tail(), list.head()), nullptr);
        EXPECT_EQ(list.erase_node(list.tail(), nullptr), nullptr);
        EXPECT_TRUE(consistent(list, items({0, 1, 2})));
    }
}

TEST_F(pointer_list_fixture, erase_node_serves_a_filtering_walk)
{
    // Drop the items with even values, walking with a (previous, current) pair.
    t_pointer_list list = list_of(6);
    // Traced: 10 is erased as the head and previous stays null; 11 is kept and becomes previous;
    // 12 is erased and 13 follows, with previous still at 11, which now links to 13.
    t_pointer_list_node* previous = nullptr;
    t_pointer_list_node* node = list.head();
    while (node != nullptr) {
        if (*static_cast<int*>(node->item) % 2 == 0) {
            // Must be read before the erase, which changes the head and overwrites node with the
            // follower.
            const bool was_head = node == list.head();
            node = list.erase_node(node, previous);
            if (was_head)
                previous = nullptr;
        } else {
            previous = node;
            node = node->next;
        }
    }
    EXPECT_TRUE(consistent(list, items({1, 3, 5})));
}

TEST_F(pointer_list_fixture, clear_frees_nodes_but_never_items)
{
    // Heap items: the owner frees them after clearing; AddressSanitizer reports a double free
    // or a leak if the list touched them.
    auto* a = new std::string("a");
    auto* b = new std::string("b");
    t_pointer_list list;
    list.append(a);
    list.append(b);
    list.clear();
    EXPECT_TRUE(consistent(list, {}));
    EXPECT_EQ(*a, "a");
    EXPECT_EQ(*b, "b");
    delete a;
    delete b;
    // Clearing leaves a usable list, so an append afterwards starts a new chain.
    list.append(item(2));
    EXPECT_TRUE(consistent(list, items({2})));
}

TEST_F(pointer_list_fixture, copies_share_items_but_not_nodes)
{
    t_pointer_list original = list_of(3);
    t_pointer_list copy(original);
    EXPECT_NE(copy.head(), original.head());
    // Removing from the copy must leave the original's three nodes linked; with shared nodes the
    // original would change too.
    copy.remove_at(0);
    EXPECT_TRUE(consistent(original, items({0, 1, 2})));
    EXPECT_TRUE(consistent(copy, items({1, 2})));

    // The target already holds a node, so assignment has to replace its content and not add to it.
    t_pointer_list assigned = list_of(1);
    assigned = original;
    EXPECT_TRUE(consistent(assigned, items({0, 1, 2})));
    const t_pointer_list& same = assigned;
    assigned = same;  // self-assignment keeps the list
    EXPECT_TRUE(consistent(assigned, items({0, 1, 2})));

    t_pointer_list moved(std::move(original));
    EXPECT_TRUE(consistent(moved, items({0, 1, 2})));
    EXPECT_TRUE(consistent(original, {}));  // NOLINT: a moved-from list is empty and usable
    original.append(item(4));
    EXPECT_TRUE(consistent(original, items({4})));

    // The target still holds items 1 and 2 here; they must be gone afterwards, leaving just the
    // moved items.
    copy = std::move(moved);
    EXPECT_TRUE(consistent(copy, items({0, 1, 2})));
    EXPECT_TRUE(consistent(moved, {}));  // NOLINT
}

TEST_F(pointer_list_fixture, destroy_releases_a_heap_list)
{
    auto list = std::make_unique<t_pointer_list>();
    list->append(item(0));
    list->append(item(1));
    t_pointer_list::destroy(list);
    // destroy also resets the caller's pointer, which is what makes the second call below a call
    // on null.
    EXPECT_EQ(list, nullptr);
    t_pointer_list::destroy(list);  // destroying nothing is harmless
    EXPECT_EQ(values[0], 10);
}

TEST(pointer_list_property, random_operations_match_a_vector)
{
    // The fixed seed makes a failing step repeatable with the same standard library; the
    // distributions may draw differently under another one.
    std::mt19937 rng(42);
    // Just the addresses are used, so the ints need no initial values. With 64 slots the same
    // pointer often occurs twice in the list, which would expose a removal that searched by item
    // and not by position.
    int storage[64];
    t_pointer_list list;
    std::vector<void*> model;
    for (int step = 0; step < 20000; ++step) {
        const int choice = std::uniform_int_distribution<int>(0, 9)(rng);
        const int size = static_cast<int>(model.size());
        // Of ten choices, 0 to 3 append, 4 to 6 remove by index, 7 and 8 erase by node, and 9
        // clears about once in 21 times. An empty list always appends, which keeps the range 0 to
        // size - 1 below valid.
        if (choice < 4 || size == 0) {
            void* item = &storage[std::uniform_int_distribution<int>(0, 63)(rng)];
            list.append(item);
            model.push_back(item);
        } else if (choice < 7) {
            // The range includes -1 and size, one step outside at either end; the list must ignore
            // both, and the check below makes the vector do the same.
            const int index = std::uniform_int_distribution<int>(-1, size)(rng);
            list.remove_at(index);
            if (index >= 0 && index < size)
                model.erase(model.begin() + index);
        } else if (choice < 9) {
            const int index = std::uniform_int_distribution<int>(0, size - 1)(rng);
            t_pointer_list_node* previous = nullptr;
            t_pointer_list_node* node = list.head();
            // Finds the node together with its predecessor: index 2 ends with previous at node 1
            // and node at node 2, while index 0 leaves previous null as erase_node expects for the
            // head.
            for (int i = 0; i < index; ++i) {
                previous = node;
                node = node->next;
            }
            t_pointer_list_node* follower = list.erase_node(node, previous);
            model.erase(model.begin() + index);
            // Read after the erase: the follower is now the new head or whatever the predecessor
            // links to, which is null if the last node went.
            const t_pointer_list_node* expected_follower = index == 0 ? list.head()
                                                           : previous->next;
            ASSERT_EQ(follower, expected_follower) << "seed 42 step " << step;
        } else if (std::uniform_int_distribution<int>(0, 20)(rng) == 0) {
            list.clear();
            model.clear();
        }
        // Stops at the first mismatch, because later steps would start from lists that already
        // differ.
        ASSERT_TRUE(consistent(list, model)) << "seed 42 step " << step;
    }
}

}  // namespace
