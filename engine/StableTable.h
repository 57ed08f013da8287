#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

/*
================================================================================
StableTable

An append-only table whose entries never move, so one thread may read entries
by index while another appends. Entries live in fixed chunks reached through a
fixed array of chunk pointers; the count is published after the entry is in
place, so a reader that sees index i < size() sees a whole entry.

Appending and clearing must be serialised by the owner (one writer at a time);
clear() must not run while readers still use entries.

  StableTable<Record> table;
  int index = table.append(std::move(record));   // -1 when full
  if (const Record* r = table.get(index)) use(*r);
================================================================================
*/
template <class T, size_t ChunkSize = 256, size_t ChunkCount = 64>
class StableTable {
public:
    static constexpr size_t kCapacity = ChunkSize * ChunkCount;

    StableTable() {
        for (auto& c : published) {
            c.store(nullptr, std::memory_order_relaxed);
        }
    }
    ~StableTable() { clear(); }
    StableTable(const StableTable&) = delete;
    StableTable& operator=(const StableTable&) = delete;

    int size() const { return count.load(std::memory_order_acquire); }

    // Null for an index outside 0..size() - 1.
    T* get(int index) const {
        if (index < 0 || index >= size()) {
            return nullptr;
        }
        const size_t i = static_cast<size_t>(index);
        Chunk* chunk = published[i / ChunkSize].load(std::memory_order_acquire);
        return chunk ? chunk->entries[i % ChunkSize].get() : nullptr;
    }

    // The new entry's index, or -1 when the table is full.
    int append(std::unique_ptr<T> entry) {
        const size_t i = static_cast<size_t>(count.load(std::memory_order_relaxed));
        if (i >= kCapacity || !entry) {
            return -1;
        }
        std::unique_ptr<Chunk>& chunk = owned[i / ChunkSize];
        if (!chunk) {
            chunk = std::make_unique<Chunk>();
            published[i / ChunkSize].store(chunk.get(), std::memory_order_release);
        }
        chunk->entries[i % ChunkSize] = std::move(entry);
        count.store(static_cast<int>(i + 1), std::memory_order_release);
        return static_cast<int>(i);
    }

    void clear() {
        count.store(0, std::memory_order_release);
        for (auto& c : published) {
            c.store(nullptr, std::memory_order_release);
        }
        for (auto& c : owned) {
            c.reset();
        }
    }

private:
    struct Chunk {
        std::array<std::unique_ptr<T>, ChunkSize> entries;
    };
    // The writer's side owns the chunks; readers find them through the
    // published copies of the same pointers.
    std::array<std::unique_ptr<Chunk>, ChunkCount> owned;
    std::array<std::atomic<Chunk*>, ChunkCount> published;
    std::atomic<int> count{0};
};
