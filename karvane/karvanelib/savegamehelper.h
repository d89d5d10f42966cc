#pragma once
// The per-thread dereference lock.
//
// While a save or a command's own data is read or written, references to
// objects that do not exist yet (or any more) are normal: code that checks
// saved references skips its validity checks while the calling thread's flag
// is set. Every thread starts with the flag clear.
//
//   CScopedDereferenceLock Lock(true);   // cleared again at the end of scope

class CRefUtils
{
public:
  static bool IsDereferenceLock();
  static void SetDereferenceLock(bool bLock);
};

// Sets the flag for a scope and puts the previous value back at its end.
class CScopedDereferenceLock
{
public:
  explicit CScopedDereferenceLock(bool bLock);
  ~CScopedDereferenceLock();
  CScopedDereferenceLock(const CScopedDereferenceLock&) = delete;
  CScopedDereferenceLock& operator=(const CScopedDereferenceLock&) = delete;

private:
  bool _bPrevious;
};
