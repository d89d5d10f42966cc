#pragma once
// CResourceDeliveryRoute: the path over which one country's goods reach
// another: over land between two states, or by sea between two ports. A
// country's trade record (countrytrade.h) holds one route to every other
// country; exports and lend-lease ship over it.
//
// A route is dirty while something it depends on changed (a new route is);
// the game state's hourly refresh recomputes the dirty ones every hour and
// every route at midnight (CGameState::UpdateDeliveryRoutes), and Update
// clears the mark.
//
// So far a route keeps its countries, its ends and its kind; the land and sea
// path searches, the ports and the convoy efficiency join it with the map's
// state paths and the navy's sea regions: until then Update points the route
// at its ends and finds no path (kind none).
//
// A route is changed only by the hourly refresh's task of its own country.

#include "countrytag.h"

#include <cstdint>

class CState;

class CResourceDeliveryRoute
{
public:
  enum EKind : uint8_t
  {
    KIND_NONE = 0,
    KIND_LAND = 1,
    KIND_NAVAL = 2,
  };

  // Dirty, without ends or path.
  CResourceDeliveryRoute(CCountryTag Sender, CCountryTag Receiver) : _Sender(Sender), _Receiver(Receiver) {}

  CCountryTag GetSender() const { return _Sender; }
  CCountryTag GetReceiver() const { return _Receiver; }
  EKind GetKind() const { return _eKind; }
  const CState* GetFrom() const { return _pFrom; }
  const CState* GetTo() const { return _pTo; }

  bool IsDirty() const { return _bDirty; }
  void MarkDirty() { _bDirty = true; }
  void ClearDirty() { _bDirty = false; }

  // Recomputes the route between From and To (either may be null: no
  // route); bForce searches anew even when the old path still serves.
  // Clears the dirty mark.
  void Update(const CState* pFrom, const CState* pTo, bool bForce);
  // A state may hold an end of the route: its owner is the sender or the
  // receiver, their overlord, or the host of either as a government in
  // exile.
  bool IsStateAllowed(const CState& State) const;

private:
  CCountryTag _Sender;
  CCountryTag _Receiver;
  const CState* _pFrom = nullptr;
  const CState* _pTo = nullptr;
  EKind _eKind = KIND_NONE;
  bool _bDirty = true;
};
