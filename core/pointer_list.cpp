/*
 * Keeps the node chain, the tail pointer and the count in step through every change to the list.
 * Nodes are added by append, which copying also uses, and taken out singly by erase_node, which
 * remove_at calls once it has walked to the index.
 */
#include "core/pointer_list.h"

#include <utility>

t_pointer_list::t_pointer_list(const t_pointer_list& other)
{
    for (const t_pointer_list_node* node = other.head_; node != nullptr; node = node->next)
        append(node->item);
}

t_pointer_list::t_pointer_list(t_pointer_list&& other) noexcept
    : head_(std::exchange(other.head_, nullptr)),
      tail_(std::exchange(other.tail_, nullptr)),
      count_(std::exchange(other.count_, 0))
{
}

t_pointer_list& t_pointer_list::operator=(const t_pointer_list& other)
{
    if (&other != this) {
        // The copy is complete before this list changes, so a failed allocation leaves the old
        // nodes in place; the move then frees them.
        t_pointer_list copy(other);
        *this = std::move(copy);
    }
    return *this;
}

t_pointer_list& t_pointer_list::operator=(t_pointer_list&& other) noexcept
{
    if (&other != this) {
        clear();
        head_ = std::exchange(other.head_, nullptr);
        tail_ = std::exchange(other.tail_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

t_pointer_list_node* t_pointer_list::append(void* item)
{
    // Allocated before any member changes: if new throws, the list is as it was.
    auto* node = new t_pointer_list_node{item, nullptr};
    if (head_ == nullptr)
        head_ = node;
    else
        tail_->next = node;
    tail_ = node;
    ++count_;
    return node;
}

void t_pointer_list::remove_at(int index)
{
    if (index < 0 || index >= count_)
        return;
    // Stays null for index 0, which erase_node accepts because the node is then the head.
    t_pointer_list_node* previous = nullptr;
    t_pointer_list_node* node = head_;
    for (int i = 0; i < index; ++i) {
        previous = node;
        node = node->next;
    }
    erase_node(node, previous);
}

t_pointer_list_node* t_pointer_list::erase_node(t_pointer_list_node* node, t_pointer_list_node* previous)
{
    if (count_ <= 0 || node == nullptr)
        return nullptr;
    t_pointer_list_node* follower = node->next;
    if (node == head_) {
        head_ = follower;
        // The only node is going, so tail_ would otherwise point at freed memory.
        if (head_ == nullptr)
            tail_ = nullptr;
    } else {
        // A predecessor that does not lead to node would corrupt the chain.
        if (previous == nullptr || previous->next != node)
            return nullptr;
        previous->next = follower;
        if (node == tail_)
            tail_ = previous;
    }
    delete node;
    --count_;
    return follower;
}

void t_pointer_list::clear()
{
    t_pointer_list_node* node = head_;
    while (node != nullptr) {
        // Read before the delete, since the link is freed with its node.
        t_pointer_list_node* next = node->next;
        delete node;
        node = next;
    }
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
}

void t_pointer_list::destroy(std::unique_ptr<t_pointer_list>& list)
{
    if (list)
        list->clear();
    list.reset();
}

void* t_pointer_list::item_at(int index) const
{
    // Null is ambiguous to callers: append also accepts a null item, which comes back the same
    // way.
    if (index < 0 || index >= count_)
        return nullptr;
    const t_pointer_list_node* node = head_;
    for (int i = 0; i < index; ++i)
        node = node->next;
    return node->item;
}
