#pragma once
// CProvince: a province of the running game, made from its static template
// (CProvinceTemplate, owned by the map). The game state owns every province
// and finds it by id (CGameState::GetProvince); CGameState::SetupMap makes
// them, one per template of the map.
//
// A province knows its state (null when it belongs to none), its strategic
// region, its controller, its victory points and an optional custom name.
// Its owner is its state's owner: the province stores only the controller.
// The units, battles, fronts, buildings and theatres standing in or touching
// a province join it with the subsystems that keep them.
//
// Controller changes. The controller is set only through SetController,
// which keeps the countries' lists in step and tells everyone who follows
// control, in this order:
//
//   1. A valid controller for a province without owner is refused once the
//      game has started and no save is being loaded (reported "false"):
//      before that, history and loading hand out control freely. Clearing
//      the controller is never refused.
//   2. The same controller again (same tag or same country) changes nothing.
//   3. The old controller's country drops the province
//      (CCountry::RemoveControlledProvince), the tag changes, the new
//      controller's country adds it (CCountry::AddControlledProvince).
//   4. With bFull: the old and new controllers and the controllers of every
//      neighbour recompute their neighbour sets, then every listener of the
//      province hears OnControllerChanged, in registration order.
//      Without bFull: the two countries are only marked for a later
//      neighbour recomputation (CCountry::RECALCULATE_NEIGHBOURS).
//   5. With bUpdateState: the state recomputes its controller from its
//      provinces (CState::UpdateController), which may in turn set the
//      controller of all its provinces, each with bUpdateState clear, so the
//      recursion ends there.
//   6. With bFull: lake neighbours of an owned state, and (for a passable
//      province, with bUpdateState) impassable neighbours of an owned state,
//      take their automatic controller (UpdateAutoController).
//
// Automatic control of lakes and impassable provinces (UpdateAutoController):
// each neighbour's controller scores 5, or 1 when the neighbour's state is
// impassable; with bHostileOnly only controllers hostile to the province's
// controller count. The highest score wins; on a tie the province's owner
// wins. Start: the owner with score 0, so a province nobody borders keeps
// going to its owner. The winner passes through the occupier choice
// (ChooseOccupier) before it takes control.
//
// Threads: changes run on the main thread; the read-only queries may run on
// the parallel passes.

#include "countrytag.h"
#include "listenertrait.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/vector.h"

#include <cstdint>

class CControllerArea;
class COwnerArea;
class CProvince;
class CProvinceTemplate;
class CState;
class CStrategicRegion;

// Told of every full controller change of the provinces it listens to.
class CProvinceListener : public TListenerTrait<CProvince>
{
public:
  // After the change: Province.GetController() is the new controller.
  virtual void OnControllerChanged(CProvince& Province, CCountryTag OldController) = 0;
};

class CProvince
{
public:
  // The template must outlive the province.
  CProvince(int32_t nId, const CProvinceTemplate& Template) : _nId(nId), _pTemplate(&Template) {}
  CProvince(const CProvince&) = delete;
  CProvince& operator=(const CProvince&) = delete;

  // Identity and place ----------------------------------------------------------

  // Never 0 for a real province.
  int32_t GetProvinceID() const { return _nId; }
  const CProvinceTemplate& GetTemplate() const { return *_pTemplate; }
  // The template's second position: where the route searches of other
  // subsystems and the strategic regions' distances locate the province.
  const CVector2i& GetMapPoint() const;

  // Null when the province belongs to no state. Set by the state's set-up.
  CState* GetState() const { return _pState; }
  void SetState(CState* pState) { _pState = pState; }
  // Null when none.
  CStrategicRegion* GetStrategicRegion() const { return _pStrategicRegion; }
  void SetStrategicRegion(CStrategicRegion* pRegion) { _pStrategicRegion = pRegion; }

  // Ownership and control -------------------------------------------------------

  // The state's owner; the empty tag without a state.
  CCountryTag GetOwner() const;
  CCountryTag GetController() const { return _Controller; }
  // The province has a state and the state is impassable.
  bool IsImpassable() const;
  // The province's state lists the tag among its cores; false without a
  // state.
  bool IsCoreOf(CCountryTag Tag) const;

  // See the header comment. bUpdateState: let the state recompute its
  // controller; bFull: tell listeners and neighbours now.
  void SetController(CCountryTag NewController, bool bUpdateState, bool bFull);
  // See the header comment. A province with 255 or more neighbours is
  // reported; no best controller at all is reported and changes nothing.
  void UpdateAutoController(bool bHostileOnly);

  // Set by the area code after areas are rebuilt; null until then.
  CControllerArea* GetControllerArea() const { return _pControllerArea; }
  void SetControllerArea(CControllerArea* pArea) { _pControllerArea = pArea; }
  COwnerArea* GetOwnerArea() const { return _pOwnerArea; }
  void SetOwnerArea(COwnerArea* pArea) { _pOwnerArea = pArea; }

  // A listener registered twice is reported and kept once. Listeners are
  // not owned.
  void AddListener(CProvinceListener& Listener);
  void RemoveListener(CProvinceListener& Listener);

  // Neighbours -------------------------------------------------------------------

  int32_t GetNumOfNeighbours() const;
  // The province of neighbour record n; null for an index outside the list
  // (reported "nIndex >= 0 && nIndex < GetNumOfNeighbours()") and for a
  // record of an id the game state has no province for.
  CProvince* GetNeighbour(int32_t nIndex) const;
  // Some record names the id, of any kind.
  bool IsNeighbourId(int32_t nProvince) const;
  // Some record that is not impassable names the id.
  bool IsPassableNeighbour(int32_t nProvince) const;
  // The same for a province; false for null.
  bool IsPassableNeighbourProvince(const CProvince* pProvince) const;

  // Distances (the map's, from the template positions) ---------------------------------

  CFixedPoint GetDistanceToId(int32_t nProvince) const;
  CFixedPoint GetDistanceTo(const CProvince& Other) const { return GetDistanceToId(Other._nId); }
  int64_t GetSquaredDistanceToId(int32_t nProvince) const;
  int64_t GetSquaredDistanceTo(const CProvince& Other) const { return GetSquaredDistanceToId(Other._nId); }
  // The map's naval distance between the two provinces (CMap::GetNavalDistance).
  CFixedPoint GetNavalDistanceTo(int32_t nProvince) const;

  // Victory points, worth and names -----------------------------------------------------

  int32_t GetVictoryPoints() const { return _nVictoryPoints; }
  // Stores the value and has the state find its best victory-point province
  // again; without a state reported ("_pState") and only stored.
  void SetVictoryPoints(int32_t nVictoryPoints);
  // The terrain's worth value + the whole part of victory points x
  // NDiplomacy::VICTORY_POINT_WORTH_FACTOR + 1: what the province adds to
  // its owner's and controller's worth.
  int32_t GetWorth() const;
  // 1 + victory points x NDiplomacy::VICTORY_POINT_WORTH_FACTOR_WARSCORE +
  // the terrain's worth value.
  CFixedPoint GetWarScoreWorth() const;

  const CString& GetCustomNameKey() const { return _sCustomNameKey; }
  void SetCustomNameKey(const CString& sKey) { _sCustomNameKey = sKey; }
  // The localised text of "VICTORY_POINTS_<id>" when the localisation has
  // that key; else empty.
  CString GetVictoryPointsName() const;
  // The localised custom name when there is one (the flag is left alone);
  // else the victory-point name (flag true); else (flag false) the state's
  // name key, unlocalised, or without a state the decimal id. The flag may
  // be null.
  CString GetName(bool* pIsVictoryPointName) const;

  // Life cycle -------------------------------------------------------------------

  // Back to the empty province, keeping id, template, state and region: no
  // listeners, areas or controller, no victory points or custom name. Runs
  // when the game state is cleared, beside the countries' reset, so no
  // country is told.
  void Reset();

private:
  // Steps of SetController.
  bool RefusesController(CCountryTag NewController) const;
  void MoveBetweenControllers(CCountryTag OldController, CCountryTag NewController);
  void RecalculateNeighboursAround(CCountryTag OldController, CCountryTag NewController);
  void NotifyListeners(CCountryTag OldController);
  void UpdateStateController();
  void UpdateAutoControlledNeighbours(bool bUpdateState);

  CQorArray<CProvinceListener*> _Listeners; // not owned
  int32_t _nVictoryPoints = 0;
  CString _sCustomNameKey;
  int32_t _nId;
  const CProvinceTemplate* _pTemplate;
  CState* _pState = nullptr;
  CStrategicRegion* _pStrategicRegion = nullptr;
  CControllerArea* _pControllerArea = nullptr;
  COwnerArea* _pOwnerArea = nullptr;
  CCountryTag _Controller;
};
