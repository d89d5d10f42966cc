// Reading and writing event scopes (the save form in eventscope.h).

#include "eventscope.h"

#include "strategicregion.h"

#include "karvanelib/random.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

namespace
{
// The scopes being written on this thread, outermost first: a link back to
// one of them is a cycle and is left out, as is a link nested deeper than
// MAX_SCOPES_IN_LOOP.
thread_local CQorArray<const CEventScope*> t_WritePath;
// The depth of scope blocks being read on this thread.
thread_local int32_t t_nReadDepth = 0;

class CReadDepthScope
{
public:
  CReadDepthScope() { ++t_nReadDepth; }
  ~CReadDepthScope() { --t_nReadDepth; }
  CReadDepthScope(const CReadDepthScope&) = delete;
  CReadDepthScope& operator=(const CReadDepthScope&) = delete;
};

// A member whose value must be a block: anything else is reported, since
// reading statements without the "{" would take the enclosing block's.
bool RequireBlock(CReader& Reader)
{
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    return true;
  Reader.ReportMalformedToken();
  return false;
}
} // namespace

void CEventScope::WriteMembers(CWriter& Writer)
{
  WriteObjects(Writer);
  WriteCrudeRandom(Writer, _random_, _Random);
  WriteLinks(Writer);
  if (_pFrom == this && !_pSavedEventTargets.IsNull())
    for (CSavedEventTarget& Target : _pSavedEventTargets->_SavedTargets)
      Writer.WriteObject(_saved_event_target_, Target);
}

void CEventScope::WriteObjects(CWriter& Writer)
{
  if (_Tag.IsValid())
    WriteCountryTag(Writer, _country_, _Tag);
  if (_nState != 0)
    Writer.WriteInt(_state_, _nState);
  if (!_Character.IsNull())
    _Character.Write(Writer, _character_);
  QOR_ASSERT_MSG(_pCombatant == nullptr, "CEventScope cannot persist CCombatant");
  if (!_Ace.IsNull())
    _Ace.Write(Writer, _ace_);
  if (!_Operation.IsNull())
    _Operation.Write(Writer, _operation_);
  if (_pStrategicRegion != nullptr)
    Writer.WriteInt(_strategic_region_, _pStrategicRegion->GetIndex());
  if (!_Unit.IsNull())
    _Unit.Write(Writer, _unit_);
}

void CEventScope::WriteLinks(CWriter& Writer)
{
  const int32_t aKeys[] = {_root_, _from_, _prev_};
  CEventScope* const aLinks[] = {_pRoot, _pFrom, _pPrev};
  t_WritePath.PushBack(this);
  for (int32_t i = 0; i < 3; ++i)
  {
    if (aLinks[i] == this || t_WritePath.Contains(aLinks[i]))
      continue;
    if (t_WritePath.GetSize() > MAX_SCOPES_IN_LOOP)
    {
      QOR_ASSERT_FAIL("false && \"MAX_SCOPES_IN_LOOP\"");
      continue;
    }
    Writer.WriteObject(aKeys[i], *aLinks[i]);
  }
  t_WritePath.Resize(t_WritePath.GetSize() - 1);
}

void CEventScope::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _country_:
    ReadCountryTag(Reader, _Tag);
    if (!_Tag.IsValid())
      Reader.AddError("Invalid country tag.");
    return;
  case _state_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nState);
    return;
  case _character_:
  case _ace_:
  case _unit_:
  case _operation_:
    ReadReference(Reader, nToken);
    return;
  case _strategic_region_:
    ReadStrategicRegion(Reader);
    return;
  case _random_:
    ReadRandom(Reader);
    return;
  case _seed_:
    Reader.SkipBlock();
    return;
  case _root_:
  case _from_:
  case _prev_:
    ReadLinkedScope(Reader, nToken);
    return;
  case _saved_event_target_:
  {
    if (!RequireBlock(Reader))
      return;
    CSavedEventTarget Target;
    Reader.ReadObject(Target);
    AddSavedEventTarget(Target);
    return;
  }
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CEventScope::ReadReference(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _character_:
    _Character.Read(Reader);
    return;
  case _ace_:
    _Ace.Read(Reader);
    return;
  case _unit_:
    _Unit.Read(Reader);
    return;
  default:
  {
    // Read into an empty reference: a value that is no id block empties it.
    CRef<COperationInstance> Operation;
    Operation.Read(Reader);
    const CReaderErrorHandler* pHandler = Reader.GetErrorHandler();
    if (pHandler == nullptr || !pHandler->HasStopped())
      _Operation = Operation;
    return;
  }
  }
}

void CEventScope::ReadStrategicRegion(CReader& Reader)
{
  if (!Reader.RefuseBlockValue())
    _pStrategicRegion = ReadStrategicRegionIndex(Reader);
}

void CEventScope::ReadRandom(CReader& Reader)
{
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    ReadCrudeRandom(Reader, _Random);
    return;
  }
  int32_t nSeed = 0;
  if (Reader.ReadInt(nSeed))
    _Random = CCrudeRandom(nSeed);
}

void CEventScope::ReadLinkedScope(CReader& Reader, int32_t nToken)
{
  if (!RequireBlock(Reader))
    return;
  if (t_nReadDepth >= MAX_SCOPES_IN_LOOP)
  {
    Reader.AddError("Scope chain nested too deep");
    Reader.SkipValue();
    return;
  }
  CReadDepthScope Depth;
  TScopedPtr<CEventScope> pScope(new CEventScope(0));
  Reader.ReadObject(*pScope);
  switch (nToken)
  {
  case _root_:
    _pRoot = pScope.GetRaw();
    _pOwnedRoot = std::move(pScope);
    return;
  case _from_:
    _pFrom = pScope.GetRaw();
    _pOwnedFrom = std::move(pScope);
    return;
  default:
    _pPrev = pScope.GetRaw();
    _pOwnedPrev = std::move(pScope);
    return;
  }
}
