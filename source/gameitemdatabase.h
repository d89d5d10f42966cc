#pragma once
// The single instances that game code reaches without going through the game
// state.
//
// TGameItemDatabase<T>: the base of a database class T (technologies, ideas,
// on-actions, terrain ...). The one T registers itself when it is constructed
// and unregisters when it is destroyed; GetInstance (read) and AccessInstance
// (change) hand it out from anywhere:
//
//   class CTerrainDatabase : public TGameItemDatabase<CTerrainDatabase>
//   {
//   public:
//     CTerrainDatabase();   // declared, so that the class is no aggregate
//     ...
//   };
//   const CTerrainDatabase& Terrain = CTerrainDatabase::GetInstance();
//
// Entry 0 of every item array such a database holds is the null object, so
// that index 0 means "none".
//
// TNullObject<T, TNull = T>: the process-wide null object of T, the answer
// of lookups that find nothing; the object made is a TNull. When TNull is an
// item class with a valid flag (THasNullObject), the object made is its
// null item, whose flag is false; otherwise it is a default TNull. For icon
// entries the program's entry function fills the slot at start-up
// (CreateInstance); the static modifier database fills its own when it is
// made. The object stays until the process ends.
//
//   TNullObject<CIconEntry>::GetInstance()                         // empty entry
//   TNullObject<CStaticModifier, CStaticModifier>::GetInstance()   // !IsValid()
//
// Asking for either while it does not exist is a set-up fault: the accessor
// reports it (once per accessor, each has its own ignore switch) and hands
// back the default object of the type (qor_fallback.h), so the caller reads an
// empty database or an empty entry instead of address zero.
//
// THasNullObject<T>: the base of a database item class T (equipment types and
// upgrades, sub-unit definitions ...) whose database keeps a null item at
// index 0 of its item array. The null item is a default-constructed T whose
// valid flag is false; every constructed item has it true, so a caller tests
// IsValid instead of comparing with null:
//
//   const CEquipmentUpgrade& Upgrade = Database.FindUpgrade(nToken);
//   if (!Upgrade.IsValid()) ...
//
// A database makes its own null item with CreateNullObject; GetNullObject is
// one shared null item for code that needs one without a database at hand
// (the holes of a division template's grids). T needs a default constructor
// that THasNullObject<T> can call.
//
// The accessors only read a static pointer and may be called from any thread;
// instances are created and destroyed on the main thread while nothing reads
// them.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <type_traits>

template <typename T>
class TGameItemDatabase
{
public:
  static const T& GetInstance()
  {
    QOR_ASSERT(_pInstance && "Instance not created.");
    if (_pInstance == nullptr)
      return Fallback();
    return *_pInstance;
  }

  static T& AccessInstance()
  {
    QOR_ASSERT(_pInstance && "Instance not created.");
    if (_pInstance == nullptr)
      return Fallback();
    return *_pInstance;
  }

  static bool HasInstance() { return _pInstance != nullptr; }

protected:
  TGameItemDatabase()
  {
    // A second database of the same kind would leave the first unreachable.
    QOR_ASSERT(_pInstance == nullptr);
    if (_pInstance == nullptr)
      _pInstance = static_cast<T*>(this);
  }
  ~TGameItemDatabase()
  {
    if (_pInstance == static_cast<T*>(this))
      _pInstance = nullptr;
  }
  TGameItemDatabase(const TGameItemDatabase&) = delete;
  TGameItemDatabase& operator=(const TGameItemDatabase&) = delete;

private:
  static T& Fallback()
  {
    T& Sink = NQorFallback::GetSink<T>();
    // The stand-in registered itself when it was made; it is not the game's
    // database, and later accesses must not take it for one.
    if (_pInstance == &Sink)
      _pInstance = nullptr;
    return Sink;
  }

  inline static T* _pInstance = nullptr;
};

template <typename T>
class THasNullObject
{
public:
  // False for a null item only.
  bool IsValid() const { return _bValid; }

  // A new null item; the caller owns it.
  static T* CreateNullObject()
  {
    T* pNull = new T();
    pNull->THasNullObject<T>::_bValid = false;
    return pNull;
  }
  // The shared null item, made on first use and kept until the process ends.
  static const T& GetNullObject()
  {
    static const T* const s_pNull = CreateNullObject();
    return *s_pNull;
  }

protected:
  THasNullObject() = default;

private:
  bool _bValid = true;
};

template <typename T, typename TNull = T>
class TNullObject
{
public:
  static const T& GetInstance()
  {
    QOR_ASSERT(_pInstance);
    if (_pInstance == nullptr)
      return NQorFallback::GetSink<T>();
    return *_pInstance;
  }

  static bool HasInstance() { return _pInstance != nullptr; }

  // Fills an empty slot with a null TNull, kept until the process ends; an
  // object already there stays as it is. True when it made one.
  static bool CreateInstance()
  {
    if (_pInstance != nullptr)
      return false;
    if constexpr (std::is_base_of_v<THasNullObject<TNull>, TNull>)
      _pInstance = TNull::CreateNullObject();
    else
      _pInstance = new TNull();
    return true;
  }

private:
  inline static T* _pInstance = nullptr;
};
