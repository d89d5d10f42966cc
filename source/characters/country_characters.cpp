#include "characters/country_characters.h"

#include "characters/character.h"

CCountryCharacters::CCountryCharacters() = default;

CCountryCharacters::~CCountryCharacters() = default;

void CCountryCharacters::AddCharacter(CCharacter* pCharacter)
{
  if (pCharacter == nullptr || HasCharacter(pCharacter))
    return;
  _Characters.PushBack(CRef<CCharacter>(pCharacter->GetId()));
}

bool CCountryCharacters::HasCharacter(const CCharacter* pCharacter) const
{
  if (pCharacter == nullptr)
    return false;
  for (const CRef<CCharacter>& Character : _Characters)
    if (Character.GetId() == pCharacter->GetId())
      return true;
  return false;
}

CCharacter* CCountryCharacters::GetCharacterById(int32_t nId, bool /*bSearchSecondList*/) const
{
  for (const CRef<CCharacter>& Character : _Characters)
    if (Character.GetId().GetID() == nId)
      return Character.GetPtr();
  return nullptr;
}

CCharacter* CCountryCharacters::FindCharacterByToken(int32_t nToken, bool /*bSearchSecondList*/) const
{
  if (nToken == 0)
    return nullptr;
  for (const CRef<CCharacter>& Character : _Characters)
  {
    CCharacter* pCharacter = Character.GetPtr();
    if (pCharacter != nullptr && pCharacter->GetToken() == nToken)
      return pCharacter;
  }
  return nullptr;
}
