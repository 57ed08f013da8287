#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

/*
================================================================================
AIPool

A free list of spare objects for the solver. The pool owns every object it
ever created, for its whole life: objects handed out stay the pool's, and
destroyAll() is the only place they are destroyed. An empty pool creates a
whole batch at once; objects are taken from and given back to the front, so
the object released last is handed out first.

The pool does not reset what it hands out: the solver's take operations do,
each as its kind of object needs.

  AIPool<AICardStack> tableaus;
  AICardStack* s = tableaus.take(200, eStackTypeTableau);  // creates 200 when empty
  tableaus.give(s);
================================================================================
*/
template <typename T>
class AIPool {
public:
    AIPool() = default;
    AIPool(const AIPool&) = delete;
    AIPool& operator=(const AIPool&) = delete;

    // Creates n objects, each put at the front.
    template <typename... Args>
    void fill(uint32_t n, const Args&... args) {
        for (uint32_t i = 0; i < n; ++i) {
            storage.emplace_back(args...);
            spares.push_back(&storage.back());
        }
    }

    template <typename... Args>
    T* take(uint32_t batch, const Args&... args) {
        if (spares.empty()) {
            fill(batch, args...);
        }
        T* object = spares.back();
        spares.pop_back();
        return object;
    }

    void give(T* object) { spares.push_back(object); }

    void destroyAll() {
        spares.clear();
        spares.shrink_to_fit();
        storage.clear();
        storage.shrink_to_fit();
    }

    size_t getCreatedCount() const { return storage.size(); }
    size_t getSpareCount() const { return spares.size(); }
    // The object the next take() hands out; null when a batch would be made.
    T* peekFront() const { return spares.empty() ? nullptr : spares.back(); }

private:
    std::deque<T> storage;   // every object created; stable addresses
    std::vector<T*> spares;  // the free list; its back is the pool's front
};
