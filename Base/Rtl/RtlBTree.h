// B-tree of fixed-size elements, sorted by a compare procedure. Elements are
// copied into pooled blocks whose addresses stay put until they are removed.
// Equal elements are allowed.
#pragma once

#include "Base/Rtl/RtlPool.h"
#include "Base/Rtl/RtlTypes.h"

// Negative, 0 or positive as a sorts before, with or after b.
using FBTreeCompare = int (*)(const void* a, const void* b, void* userData);

class BTree {
public:
    enum : u32 {
        MAX_ELEMENTS = 16,
        MIN_ELEMENTS = 8,  // every node but the root
    };
    // child[i] lies between element[i - 1] and element[i]; all null in a leaf.
    struct Node {
        u32 count;
        Node* child[MAX_ELEMENTS + 1];
        void* element[MAX_ELEMENTS];
    };

    BTree(FBTreeCompare compare, u32 elementBytes);
    ~BTree();
    BTree(const BTree&) = delete;
    BTree& operator=(const BTree&) = delete;

    // Returns the tree's copy of element.
    void* Insert(const void* element);
    // Removes one element equal to key; an absent key changes nothing.
    void Remove(const void* key);
    // compare (key, element, userData) may look at part of an element only.
    void* Find(const void* key, FBTreeCompare compare, void* userData) const;
    void* Find(const void* key) const { return Find(key, m_compare, nullptr); }
    // The smallest element not below key, and the greatest element below
    // key, by the tree's own order; null when there is none.
    void* FindAtLeast(const void* key) const;
    void* FindBelow(const void* key) const;
    void Clear();

    const Node* Root() const { return m_root; }

    // Walks from the greatest element down to the smallest. The tree must not
    // change while an iterator is attached.
    class CIterator {
    public:
        CIterator() = default;
        ~CIterator() { Detach(); }
        CIterator(const CIterator&) = delete;
        CIterator& operator=(const CIterator&) = delete;

        // Attaches and returns the greatest element (null, detached, when empty).
        void* Start(BTree* tree);
        // The next smaller element; null, detached, after the smallest.
        void* Step();
        void Detach();

    private:
        void Descend(Node* node);

        struct Frame {
            Node* node;
            u32 pos;
        };
        BTree* m_tree = nullptr;
        u32 m_depth = 0;
        Frame m_stack[32];
    };

private:
    void Nearest(const void* key, void** atLeast, void** below) const;
    static u32 Search(const Node* node, const void* key, FBTreeCompare compare, void* userData, bool* found);
    Node* NewNode();
    bool InsertInto(Node* node, void* element, void** upElement, Node** upRight);
    bool InsertAt(Node* node, u32 pos, void* element, Node* right, void** upElement, Node** upRight);
    bool RemoveFrom(Node* node, const void* key, void** removed);
    void* RemoveMin(Node* node);
    void FixChild(Node* parent, u32 index);
    void Merge(Node* parent, u32 index);
    void FreeNodes(Node* node);

    Node* m_root = nullptr;
    FBTreeCompare m_compare;
    CPool m_pool;
    u32 m_elementBytes;
    u32 m_iterators = 0;
};
