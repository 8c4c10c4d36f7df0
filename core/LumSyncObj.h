// Lockable base object: one re-entrant lock guarding the data of the derived class.
// Readers and writers take the same exclusive lock; the Begin/End pairs name the intent.
// Names: docs/glossary.md.
#pragma once

#include <mutex>

namespace vormel {

class TLumSyncObj {
 public:
  TLumSyncObj() = default;
  TLumSyncObj(const TLumSyncObj&) = delete;
  TLumSyncObj& operator=(const TLumSyncObj&) = delete;
  virtual ~TLumSyncObj() = default;

  void BeginRead() const { Lock.lock(); }
  void BeginWrite() const { Lock.lock(); }
  void EndRead() const { Lock.unlock(); }
  void EndWrite() const { Lock.unlock(); }

 private:
  mutable std::recursive_mutex Lock;
};

// Holds BeginRead .. EndRead for a scope, also when an exception passes.
class TReadLock {
 public:
  explicit TReadLock(const TLumSyncObj& obj) : FObj(obj) { FObj.BeginRead(); }
  ~TReadLock() { FObj.EndRead(); }
  TReadLock(const TReadLock&) = delete;
  TReadLock& operator=(const TReadLock&) = delete;

 private:
  const TLumSyncObj& FObj;
};

// Holds BeginWrite .. EndWrite for a scope, also when an exception passes.
class TWriteLock {
 public:
  explicit TWriteLock(const TLumSyncObj& obj) : FObj(obj) { FObj.BeginWrite(); }
  ~TWriteLock() { FObj.EndWrite(); }
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

 private:
  const TLumSyncObj& FObj;
};

}  // namespace vormel
