#include "countrylocalization.h"

#include "gamestate.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

namespace
{
CString LocalizeKey(const CString& sKey)
{
  CString sText;
  Localize(sText, sKey.c_str());
  return sText;
}

CString OverrideKey(CCountryTag Tag, const CString& sKey) { return Tag.GetLinkTagText() + "_" + sKey; }

// The country's override of sKey when the language holds it, else sKey.
CString ChooseKey(CCountryTag Tag, const CString& sKey)
{
  CString sOverride = OverrideKey(Tag, sKey);
  return HasLocalizationStr(sOverride) ? sOverride : sKey;
}

CCountryTag PlayerCountry()
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState != nullptr ? pGameState->GetPlayer() : CCountryTag();
}
} // namespace

CString LocalizeForCountry(CCountryTag Tag, const CString& sKey) { return LocalizeKey(ChooseKey(Tag, sKey)); }

CString LocalizeDescForCountry(CCountryTag Tag, const CString& sKey)
{
  return LocalizeKey(ChooseKey(Tag, sKey + "_desc"));
}

CString LocalizeShortForCountry(CCountryTag Tag, const CString& sKey)
{
  const CString sShort = sKey + "_short";
  const CString sOverride = OverrideKey(Tag, sShort);
  if (HasLocalizationStr(sOverride))
    return LocalizeKey(sOverride);
  if (HasLocalizationStr(sShort))
    return LocalizeKey(sShort);
  return LocalizeForCountry(Tag, sKey);
}

CString LocalizeForPlayerCountry(const CString& sKey) { return LocalizeForCountry(PlayerCountry(), sKey); }

CString LocalizeDescForPlayerCountry(const CString& sKey) { return LocalizeDescForCountry(PlayerCountry(), sKey); }

CString LocalizeShortForPlayerCountry(const CString& sKey) { return LocalizeShortForCountry(PlayerCountry(), sKey); }
