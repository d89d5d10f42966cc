#include "scriptedlocalization.h"

#include "eventscope.h"

#include "qor_parser/reader.h"

#include "qor_core/cruderandom.h"
#include "qor_core/qor_robin_hood_table.h"

#include "tavo_tokens.h"

namespace
{
// A "localization_key" block: "key", "base" and "modifier".
class CScriptedLocalizationKeyReader : public CPersistent
{
public:
  explicit CScriptedLocalizationKeyReader(SScriptedLocalizationKey& Entry) : _Entry(Entry) {}

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    switch (nToken)
    {
    case _key_:
      Reader.ReadString(_Entry.Key);
      break;
    case _base_:
      _Entry.Weight.Base = CScopedVariable();
      _Entry.Weight.Base.ReadFromReader(Reader);
      break;
    case _modifier_:
    {
      CMTTHModifier* pModifier = new CMTTHModifier();
      _Entry.Weight.Modifiers.PushBack(TScopedPtr<CMTTHModifier>(pModifier));
      pModifier->Read(Reader, 0);
      break;
    }
    default:
      CPersistent::ReadMember(Reader, nToken);
      break;
    }
  }

private:
  SScriptedLocalizationKey& _Entry;
};

// A "text" block: "trigger", "seed" and "localization_key".
class CScriptedLocalizationTextReader : public CPersistent
{
public:
  explicit CScriptedLocalizationTextReader(SScriptedLocalizationText& Text) : _Text(Text) {}

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    switch (nToken)
    {
    case _trigger_:
      if (_Text.Trigger.GetRaw() == nullptr)
        _Text.Trigger = TScopedPtr<CAndTrigger>(new CAndTrigger());
      _Text.Trigger->Read(Reader, 0);
      break;
    case _seed_:
      _Text.Keys->Seed = CScopedVariable();
      _Text.Keys->Seed.ReadFromReader(Reader);
      break;
    case _localization_key_:
      ReadKey(Reader);
      break;
    default:
      CPersistent::ReadMember(Reader, nToken);
      break;
    }
  }

private:
  void ReadKey(CReader& Reader)
  {
    SScriptedLocalizationKey* pEntry = new SScriptedLocalizationKey();
    _Text.Keys->Entries.PushBack(TScopedPtr<SScriptedLocalizationKey>(pEntry));
    pEntry->Weight.Base = CScopedVariable::FromIntConstant(1);
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    {
      CScriptedLocalizationKeyReader KeyReader(*pEntry);
      Reader.ReadObject(KeyReader);
    }
    else
      Reader.ReadString(pEntry->Key);
  }

  SScriptedLocalizationText& _Text;
};

// The weights rounded (halves away from zero); their sum, 0 when any is
// summed past the 32-bit range.
int32_t RoundWeights(const SScriptedLocalizationKeyList& Keys, const CEventScope& Scope, CQorArray<int32_t>& Weights)
{
  int64_t nSum = 0;
  for (const TScopedPtr<SScriptedLocalizationKey>& pEntry : Keys.Entries)
  {
    const int32_t nWeight = CalculateScriptedTextWeight(pEntry->Weight, Scope).ToIntRounded();
    Weights.PushBack(nWeight);
    nSum += nWeight;
  }
  return nSum > INT32_MAX ? 0 : static_cast<int32_t>(nSum);
}

int32_t GetDrawSeed(const SScriptedLocalizationKeyList& Keys, const CEventScope& Scope)
{
  if (!Keys.Seed.IsSet())
    return Scope.GetRandom().GetSeed();
  int32_t nSeed = Keys.Seed.GetValue(Scope).GetRaw();
  if (const CQorOptional<int32_t> ConstSeed = Scope.GetConstSeed(); ConstSeed.IsSet())
    nSeed = static_cast<int32_t>(static_cast<uint32_t>(nSeed) + static_cast<uint32_t>(ConstSeed.GetValue()));
  return nSeed;
}

CString PickKey(const SScriptedLocalizationKeyList& Keys, const CEventScope& Scope)
{
  if (Keys.Entries.GetSize() == 1)
    return Keys.Entries[0]->Key;
  CQorArray<int32_t> Weights;
  const int32_t nSum = RoundWeights(Keys, Scope, Weights);
  if (nSum <= 0)
    return CString();
  CCrudeRandom Random(GetDrawSeed(Keys, Scope));
  int64_t nRemainder = Random.Next() % static_cast<uint32_t>(nSum);
  for (int32_t i = 0; i < Weights.GetSize(); ++i)
  {
    nRemainder -= Weights[i];
    if (nRemainder < 0)
      return Keys.Entries[i]->Key;
  }
  return CString();
}
} // namespace

CScriptedLocalization::CScriptedLocalization() = default;

CScriptedLocalization::~CScriptedLocalization() = default;

void CScriptedLocalization::AddText(SScriptedLocalizationKeyList* pKeys, CAndTrigger* pTrigger)
{
  SScriptedLocalizationText& Text = *Texts.PushBack(SScriptedLocalizationText());
  Text.Keys = TScopedPtr<SScriptedLocalizationKeyList>(pKeys);
  Text.Trigger = TScopedPtr<CAndTrigger>(pTrigger);
}

void CScriptedLocalization::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _name_:
    Reader.ReadString(_sName);
    break;
  case _text_:
  {
    AddText(new SScriptedLocalizationKeyList(), nullptr);
    CScriptedLocalizationTextReader TextReader(Texts.GetTailData());
    Reader.ReadObject(TextReader);
    break;
  }
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

CString CScriptedLocalization::GetText(const CEventScope& Scope) const
{
  for (const SScriptedLocalizationText& Text : Texts)
  {
    if (Text.Trigger.GetRaw() != nullptr && !Text.Trigger->Evaluate(Scope))
      continue;
    return PickKey(*Text.Keys, Scope);
  }
  return CString();
}

CScriptedLocalisationDatabase::CScriptedLocalisationDatabase() = default;

CScriptedLocalisationDatabase::~CScriptedLocalisationDatabase() = default;

size_t CScriptedLocalisationDatabase::SNameHash::operator()(const CString& sName) const
{
  return QorHashFnv1(sName.c_str());
}

void CScriptedLocalisationDatabase::Load(CReader& Reader)
{
  while (Reader.ReadStatement(false))
  {
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Scripted localisation is not a block");
      continue;
    }
    std::unique_ptr<CScriptedLocalization> pText = std::make_unique<CScriptedLocalization>();
    Reader.ReadObject(*pText);
    if (!pText->IsComplete())
      continue;
    if (pText->GetName().IsEmpty())
    {
      Reader.AddError("Scripted localisation without a name");
      continue;
    }
    Add(pText.release());
  }
  if (!Reader.HasNoErrors())
    Reader.ReportErrors();
}

void CScriptedLocalisationDatabase::Add(CScriptedLocalization* pText)
{
  _ByName[pText->GetName()].reset(pText);
}

const CScriptedLocalization* CScriptedLocalisationDatabase::Find(const CString& sName) const
{
  const auto It = _ByName.find(sName);
  return It == _ByName.end() ? nullptr : It->second.get();
}
