#include "equipment/equipmentmoduleslot.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "tavo_tokens.h"

namespace
{
CString TitleKey(const CString& sName)
{
  return "EQ_MOD_SLOT_" + sName + "_TITLE";
}
} // namespace

CEquipmentModuleSlot::CEquipmentModuleSlot(int32_t nNameToken)
    : _nNameToken(nNameToken), _sGfx(CLexer::GetTokenText(nNameToken))
{
}

CEquipmentModuleSlot::~CEquipmentModuleSlot() = default;

void CEquipmentModuleSlot::AssignRequirements(const CEquipmentModuleSlot& Other)
{
  _bRequired = Other._bRequired;
  _AllowedCategories = Other._AllowedCategories;
}

CString CEquipmentModuleSlot::GetTitle() const
{
  const CString& sName = CLexer::GetTokenText(_nNameToken);
  CString sTitle;
  if (HasLocalizationStr(TitleKey(sName)))
    return Localize(sTitle, TitleKey(sName).c_str());
  if (_sGfx != sName && HasLocalizationStr(TitleKey(_sGfx)))
    return Localize(sTitle, TitleKey(_sGfx).c_str());
  return sName;
}

void CEquipmentModuleSlot::ReadCategory(CReader& Reader)
{
  if (Reader.RefuseBlockValue())
    return;
  const CString sCategory(Reader.GetRight().GetString());
  if (!CLexer::IsValidDynamicTokenName(sCategory))
  {
    Reader.ReportMalformedToken();
    return;
  }
  _AllowedCategories.PushBack(CLexer::FindOrAddDynamicToken(sCategory));
}

void CEquipmentModuleSlot::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _gfx_:
  {
    CString sGfx;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sGfx))
      _sGfx = sGfx;
    break;
  }
  case _required_:
  {
    bool bRequired = false;
    if (!Reader.RefuseBlockValue() && Reader.ReadBool(bRequired))
      _bRequired = bRequired;
    break;
  }
  case _allowed_module_categories_:
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      ReadCategory(Reader);
      break;
    }
    while (Reader.NextInBlock())
    {
      Reader.ReadNextToken();
      ReadCategory(Reader);
    }
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}
