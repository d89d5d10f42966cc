#include "statetemplate.h"

#include "map.h"

#include "karvanelib/color.h"

#include "qor_core/assert.h"

#include <algorithm>

CStateTemplateDatabase::CStateTemplateDatabase() { _StateTemplates.PushBack(new CStateTemplate(0)); }

CStateTemplateDatabase::~CStateTemplateDatabase()
{
  _StateTemplates.DeleteAll();
  _Colors.DeleteAll();
}

CStateTemplate* CStateTemplateDatabase::CreateStateTemplate()
{
  return *_StateTemplates.PushBack(new CStateTemplate(_StateTemplates.GetSize()));
}

const CStateTemplate& CStateTemplateDatabase::GetStateTemplate(int32_t nIndex) const
{
  if (nIndex < 0 || nIndex >= _StateTemplates.GetSize())
    return *_StateTemplates[0];
  return *_StateTemplates[nIndex];
}

void CStateTemplateDatabase::CalculateStateCentres()
{
  const CMap& Map = CMap::GetInstance();
  const int32_t nWidth = Map.GetWidth();
  for (CStateTemplate* pState : _StateTemplates)
  {
    SMapBox Plain;
    SMapBox Shifted;
    bool bFirst = true;
    for (const int32_t nProvince : pState->_Provinces)
    {
      const SMapBox& Box = Map.GetProvinceTemplate(nProvince).GetBox();
      SMapBox Moved = Box;
      if (Box._nX < nWidth / 2)
        Moved._nX += nWidth;
      if (bFirst)
      {
        Plain = Box;
        Shifted = Moved;
        bFirst = false;
        continue;
      }
      Plain.Extend(Box);
      Shifted.Extend(Moved);
    }

    const SMapBox& Chosen = Plain._nWidth > Shifted._nWidth ? Shifted : Plain;
    int32_t nCentreX = Chosen._nX + Chosen._nWidth / 2;
    if (nCentreX < 0)
      nCentreX += nWidth;
    else if (nCentreX >= nWidth)
      nCentreX -= nWidth;
    pState->_CentreX = CFixedPoint::FromInt(nCentreX);
    pState->_CentreY = CFixedPoint::FromInt(Chosen._nY + Chosen._nHeight / 2);
    pState->_nExtent = std::max(Chosen._nWidth, Chosen._nHeight);
  }
}

void CStateTemplateDatabase::AddColor(const CColor& Color) { _Colors.PushBack(new CColor(Color)); }

const CColor* CStateTemplateDatabase::GetColor(int32_t nIndex) const
{
  QOR_ASSERT_MSG(!_Colors.IsEmpty(), "The state colour table is empty");
  if (_Colors.IsEmpty())
  {
    static const CColor s_White;
    return &s_White;
  }
  if (nIndex < 0)
    return _Colors[0];
  return _Colors[nIndex % _Colors.GetSize()];
}
