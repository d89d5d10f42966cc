#pragma once
// CEvent: the definition of a scripted event, a reference object that saves,
// commands and the game state name by its CID {EVENT_ID_TYPE, number}.
//
// So far an event is its id: the game state keeps the events that wait for an
// answer and those that fired (gamestate.h) by it. Its conditions, options,
// texts and mean time to happen join it with the event subsystem.

#include "karvanelib/id.h"

#include <cstdint>

// The CID type of events.
constexpr int32_t EVENT_ID_TYPE = 50;

class CEvent : public CReferenceObject
{
public:
  // Registers the event under {EVENT_ID_TYPE, nNumber}.
  explicit CEvent(int32_t nNumber) : CReferenceObject(CID(EVENT_ID_TYPE, nNumber)) {}
};
