/*
 * Keeps fixed-size elements sorted in a B-tree whose nodes hold pointers to pool copies, so
 * restructuring moves pointers and leaves the copies in place. Insertion descends to a leaf and
 * hands split nodes back up; removal descends likewise and refills short nodes on the way back. An
 * iterator walks from the largest element to the smallest on its own stack, and the tree asserts
 * that none is attached while it changes.
 */
#include "Base/Rtl/RtlBTree.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {
const char POOL_TAG[] = "BTreeSpare";
}

BTree::BTree(FBTreeCompare compare, u32 elementBytes) : m_compare(compare), m_elementBytes(elementBytes) {}

BTree::~BTree() {
    Clear();
}

void BTree::Clear() {
    // An attached iterator holds raw node pointers that this would leave dangling, so it must have
    // reached its end or been detached.
    ASSERT(!m_iterators);
    FreeNodes(m_root);
    m_root = nullptr;
    m_pool.FreeAll(POOL_TAG);
}

void BTree::FreeNodes(Node* node) {
    if (!node)
        return;
    for (u32 i = 0; i <= node->count; ++i)
        FreeNodes(node->child[i]);
    MemFree(node);
}

BTree::Node* BTree::NewNode() {
    // Zeroed memory gives null children, and a null child[0] is what marks a node as a leaf.
    return (Node*)MemAlloc(sizeof(Node), MEM_FLAG_ZERO, "Base/Rtl/BTree", 69);
}

// Position = how many elements sort at or before key: linear from the top,
// since nodes are small.
u32 BTree::Search(const Node* node, const void* key, FBTreeCompare compare, void* userData, bool* found) {
    // The node must hold at least one element. With 10, 20, 30 and key 20 the scan passes 30,
    // stops at 20 and returns 2: the match is element[pos - 1], and child[pos] is the subtree
    // after it.
    int first = compare(key, node->element[0], userData);
    if (first < 0) {
        *found = false;
        return 0;
    }
    u32 i = node->count;
    int last = first;
    while (i > 1) {
        last = compare(key, node->element[i - 1], userData);
        if (last >= 0)
            break;
        --i;
    }
    // The loop stops before element 0, so last may still belong to element 1 here and the first
    // comparison has to replace it.
    if (i == 1)
        last = first;
    *found = last == 0;
    return i;
}

void* BTree::Find(const void* key, FBTreeCompare compare, void* userData) const {
    for (const Node* node = m_root; node;) {
        bool found;
        u32 pos = Search(node, key, compare, userData, &found);
        if (found)
            return node->element[pos - 1];
        node = node->child[pos];
    }
    return nullptr;
}

// One walk down finds both neighbours of key: at each node, the first element
// not below key bounds the answer from above, the one before it from below.
void BTree::Nearest(const void* key, void** atLeast, void** below) const {
    *atLeast = *below = nullptr;
    // A candidate found deeper lies between the two already held, so overwriting tightens the
    // bounds. With 10, 20, 30 in one leaf, key 20 gives 20 and 10, while key 35 gives null and 30.
    for (const Node* node = m_root; node;) {
        u32 pos = 0;
        while (pos < node->count && m_compare(node->element[pos], key, nullptr) < 0)
            ++pos;
        if (pos < node->count)
            *atLeast = node->element[pos];
        if (pos)
            *below = node->element[pos - 1];
        node = node->child[pos];
    }
}

void* BTree::FindAtLeast(const void* key) const {
    void *atLeast, *below;
    Nearest(key, &atLeast, &below);
    return atLeast;
}

void* BTree::FindBelow(const void* key) const {
    void *atLeast, *below;
    Nearest(key, &atLeast, &below);
    return below;
}

// Returns the pool copy, whose address holds until the element is removed or the tree cleared.
// Equal elements are not rejected: Search counts them as before the key, so a new one goes after
// them.
void* BTree::Insert(const void* element) {
    ASSERT(!m_iterators);
    void* copy = m_pool.Alloc(m_elementBytes, POOL_TAG);
    std::memcpy(copy, element, m_elementBytes);
    if (!m_root) {
        m_root = NewNode();
        m_root->count = 1;
        m_root->element[0] = copy;
        return copy;
    }
    void* upElement;
    Node* upRight;
    // The tree gets taller only by splitting its root, which keeps all leaves at one depth.
    if (InsertInto(m_root, copy, &upElement, &upRight)) {
        Node* root = NewNode();
        root->count = 1;
        root->element[0] = upElement;
        root->child[0] = m_root;
        root->child[1] = upRight;
        m_root = root;
    }
    return copy;
}

bool BTree::InsertInto(Node* node, void* element, void** upElement, Node** upRight) {
    bool found;
    u32 pos = Search(node, element, m_compare, nullptr, &found);
    if (!node->child[0])
        return InsertAt(node, pos, element, nullptr, upElement, upRight);
    void* childUp;
    Node* childRight;
    if (!InsertInto(node->child[pos], element, &childUp, &childRight))
        return false;
    // The child that split sat at pos, so its middle element goes to pos and its new right half to
    // child pos + 1, without a second search.
    return InsertAt(node, pos, childUp, childRight, upElement, upRight);
}

// Puts element at pos with right as the child after it. A full node splits:
// the 8 smallest of the 17 stay, the 9th goes up, the 8 largest go right.
bool BTree::InsertAt(Node* node, u32 pos, void* element, Node* right, void** upElement, Node** upRight) {
    if (node->count < MAX_ELEMENTS) {
        std::memmove(&node->element[pos + 1], &node->element[pos], (node->count - pos) * sizeof(void*));
        std::memmove(&node->child[pos + 2], &node->child[pos + 1], (node->count - pos) * sizeof(Node*));
        node->element[pos] = element;
        node->child[pos + 1] = right;
        ++node->count;
        return false;
    }
    void* elements[MAX_ELEMENTS + 1];
    Node* children[MAX_ELEMENTS + 2];
    std::memcpy(elements, node->element, pos * sizeof(void*));
    elements[pos] = element;
    std::memcpy(&elements[pos + 1], &node->element[pos], (MAX_ELEMENTS - pos) * sizeof(void*));
    std::memcpy(children, node->child, (pos + 1) * sizeof(Node*));
    children[pos + 1] = right;
    std::memcpy(&children[pos + 2], &node->child[pos + 1], (MAX_ELEMENTS - pos) * sizeof(Node*));

    Node* sibling = NewNode();
    const u32 keep = MIN_ELEMENTS;
    node->count = keep;
    std::memcpy(node->element, elements, keep * sizeof(void*));
    std::memcpy(node->child, children, (keep + 1) * sizeof(Node*));
    std::memset(&node->child[keep + 1], 0, (MAX_ELEMENTS - keep) * sizeof(Node*));
    *upElement = elements[keep];
    sibling->count = MAX_ELEMENTS - keep;
    std::memcpy(sibling->element, &elements[keep + 1], sibling->count * sizeof(void*));
    std::memcpy(sibling->child, &children[keep + 1], (sibling->count + 1) * sizeof(Node*));
    *upRight = sibling;
    return true;
}

void BTree::Remove(const void* key) {
    ASSERT(!m_iterators);
    if (!m_root)
        return;
    void* removed;
    if (!RemoveFrom(m_root, key, &removed))
        return;
    // Freeing waits until the descent is over, so key may point into the element being removed.
    m_pool.Free(removed);
    // Joining the root's last two children leaves it without elements and the joined node as
    // child[0], which becomes the root. For an emptied leaf child[0] is null, and so is the new
    // root.
    if (!m_root->count) {
        Node* child = m_root->child[0];
        MemFree(m_root);
        m_root = child;
    }
}

bool BTree::RemoveFrom(Node* node, const void* key, void** removed) {
    bool found;
    u32 pos = Search(node, key, m_compare, nullptr, &found);
    bool leaf = !node->child[0];
    if (found) {
        *removed = node->element[pos - 1];
        if (leaf) {
            --node->count;
            std::memmove(&node->element[pos - 1], &node->element[pos], (node->count - (pos - 1)) * sizeof(void*));
            return true;
        }
        // Takes the place of the smallest element of the right subtree.
        node->element[pos - 1] = RemoveMin(node->child[pos]);
        // RemoveMin mends the levels below but can leave child[pos] itself one element short,
        // which has to be refilled from its parent.
        FixChild(node, pos);
        return true;
    }
    if (leaf || !RemoveFrom(node->child[pos], key, removed))
        return false;
    FixChild(node, pos);
    return true;
}

void* BTree::RemoveMin(Node* node) {
    if (!node->child[0]) {
        void* element = node->element[0];
        --node->count;
        std::memmove(&node->element[0], &node->element[1], node->count * sizeof(void*));
        return element;
    }
    void* element = RemoveMin(node->child[0]);
    FixChild(node, 0);
    return element;
}

void BTree::FixChild(Node* parent, u32 index) {
    Node* node = parent->child[index];
    if (node->count >= MIN_ELEMENTS)
        return;
    Node* left = index > 0 ? parent->child[index - 1] : nullptr;
    Node* right = index < parent->count ? parent->child[index + 1] : nullptr;
    // A sibling lends only when it holds more than the minimum, so lending cannot leave it short.
    if (left && left->count > MIN_ELEMENTS) {
        // Through the parent from the left sibling.
        std::memmove(&node->element[1], &node->element[0], node->count * sizeof(void*));
        std::memmove(&node->child[1], &node->child[0], (node->count + 1) * sizeof(Node*));
        node->element[0] = parent->element[index - 1];
        node->child[0] = left->child[left->count];
        ++node->count;
        parent->element[index - 1] = left->element[left->count - 1];
        left->child[left->count] = nullptr;
        --left->count;
    } else if (right && right->count > MIN_ELEMENTS) {
        node->element[node->count] = parent->element[index];
        node->child[node->count + 1] = right->child[0];
        ++node->count;
        parent->element[index] = right->element[0];
        --right->count;
        std::memmove(&right->element[0], &right->element[1], right->count * sizeof(void*));
        std::memmove(&right->child[0], &right->child[1], (right->count + 1) * sizeof(Node*));
        right->child[right->count + 1] = nullptr;
    } else if (left) {
        // No sibling can spare an element: the 7 here, the separator and the sibling's 8 make 16,
        // exactly a full node. The parent loses one element and may fall short in turn, which the
        // level above handles.
        Merge(parent, index - 1);
    } else {
        Merge(parent, index);
    }
}

// Joins child[index], the separating element and child[index + 1].
void BTree::Merge(Node* parent, u32 index) {
    Node* left = parent->child[index];
    Node* right = parent->child[index + 1];
    left->element[left->count] = parent->element[index];
    std::memcpy(&left->element[left->count + 1], right->element, right->count * sizeof(void*));
    std::memcpy(&left->child[left->count + 1], right->child, (right->count + 1) * sizeof(Node*));
    left->count += 1 + right->count;
    MemFree(right);
    --parent->count;
    // The count is already lowered: joining at index 0 of a parent that had 3 elements moves 2
    // elements and 2 children down, then clears child[3].
    std::memmove(&parent->element[index], &parent->element[index + 1], (parent->count - index) * sizeof(void*));
    std::memmove(&parent->child[index + 1], &parent->child[index + 2], (parent->count - index) * sizeof(Node*));
    parent->child[parent->count + 1] = nullptr;
}

void* BTree::CIterator::Start(BTree* tree) {
    Detach();
    m_tree = tree;
    ++tree->m_iterators;
    m_depth = 0;
    Descend(tree->m_root);
    return Step();
}

void BTree::CIterator::Descend(Node* node) {
    for (; node; node = node->child[node->count]) {
        ASSERT(m_depth < arrsize(m_stack));
        // The stored position counts the node's elements still to be returned, so it starts at the
        // full count.
        m_stack[m_depth++] = {node, node->count};
    }
}

void* BTree::CIterator::Step() {
    while (m_depth) {
        Frame& frame = m_stack[m_depth - 1];
        if (!frame.pos) {
            --m_depth;
            continue;
        }
        --frame.pos;
        Node* node = frame.node;
        u32 pos = frame.pos;
        // The subtree between this element and the next smaller one is child[pos], so its path is
        // stacked before the element is returned. A root of 20 over leaves 10 and 30 yields 30,
        // 20, 10.
        Descend(node->child[pos]);
        return node->element[pos];
    }
    // Reaching the end releases the tree for changes; further steps return null.
    Detach();
    return nullptr;
}

void BTree::CIterator::Detach() {
    if (!m_tree)
        return;
    --m_tree->m_iterators;
    m_tree = nullptr;
    m_depth = 0;
}
