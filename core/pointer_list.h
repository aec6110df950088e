#pragma once
// A singly linked list of untyped item pointers with head, tail and count, for the
// collections that are walked in order and pruned on the way.
//
// The list owns its nodes, never its items: the owner of a list frees each item itself
// before it removes the node or clears the list. Destroying a list frees its nodes only.
// Copying a list builds new nodes that point at the same items; moving hands the nodes over
// and leaves the source empty.
//
// Invariants: count() equals the number of nodes reachable from head(); tail() is the last
// of them; head() and tail() are both null exactly when count() is 0.
#include <cstddef>
#include <iterator>
#include <memory>

struct t_pointer_list_node {
    void* item = nullptr;
    t_pointer_list_node* next = nullptr;  // null at the tail
};

class t_pointer_list {
public:
    t_pointer_list() = default;
    t_pointer_list(const t_pointer_list& other);
    t_pointer_list(t_pointer_list&& other) noexcept;
    t_pointer_list& operator=(const t_pointer_list& other);
    t_pointer_list& operator=(t_pointer_list&& other) noexcept;
    ~t_pointer_list() { clear(); }

    t_pointer_list_node* head() const { return head_; }
    t_pointer_list_node* tail() const { return tail_; }
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Appends a node holding item at the tail and returns it.
    t_pointer_list_node* append(void* item);

    // Unlinks and frees the node at index (0-based). Nothing happens for an index outside
    // 0 .. count() - 1. The item is not touched.
    void remove_at(int index);

    // Unlinks and frees node, whose predecessor is previous (ignored when node is the head),
    // and returns the node that followed it: the new head when the head was erased, null
    // when the tail was erased. Returns null and does nothing on an empty list, or when
    // previous is not the node before node.
    // Meant for walks with a (previous, current) pair that drop nodes on the way: continue
    // with the returned node, and keep previous unless the head was erased.
    t_pointer_list_node* erase_node(t_pointer_list_node* node, t_pointer_list_node* previous);

    // Frees every node (never the items): head and tail null, count 0.
    void clear();

    // Clears a list allocated on the heap and releases the list object itself.
    static void destroy(std::unique_ptr<t_pointer_list>& list);

    // The item at index, null outside 0 .. count() - 1 (walks from the head).
    void* item_at(int index) const;

    // Iteration over the items, head to tail.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = void*;
        using difference_type = std::ptrdiff_t;
        using pointer = void* const*;
        using reference = void* const&;

        const_iterator() = default;
        explicit const_iterator(const t_pointer_list_node* node) : node_(node) {}
        reference operator*() const { return node_->item; }
        const_iterator& operator++()
        {
            node_ = node_->next;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            node_ = node_->next;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const t_pointer_list_node* node_ = nullptr;
    };

    const_iterator begin() const { return const_iterator(head_); }
    const_iterator end() const { return const_iterator(nullptr); }

private:
    t_pointer_list_node* head_ = nullptr;
    t_pointer_list_node* tail_ = nullptr;
    int count_ = 0;
};
