#pragma once

#include <mutex>

namespace plat {

/*
================================================================================
RecursiveLock

A re-entrant lock: the thread that holds it may take it again, and must release
it as many times as it took it. ScopedLock takes it for the life of a block.

  plat::RecursiveLock lock;
  {
      plat::ScopedLock hold(lock);
      ...   // may call code that takes `lock` again
  }
================================================================================
*/
class RecursiveLock {
public:
    void lock() { mutex.lock(); }
    void unlock() { mutex.unlock(); }
    bool tryLock() { return mutex.try_lock(); }

private:
    std::recursive_mutex mutex;
};

class ScopedLock {
public:
    explicit ScopedLock(RecursiveLock& l) : held(l) { held.lock(); }
    ~ScopedLock() { held.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    RecursiveLock& held;
};

}  // namespace plat
