#include "karvanelib/graphicssettings.h"

#include "qor_core/log.h"

#include <algorithm>

namespace
{

int32_t SupportIndex(int32_t nLevel)
{
  return std::clamp(nLevel, MULTISAMPLE_LEVEL_MIN, MULTISAMPLE_LEVEL_MAX) - MULTISAMPLE_LEVEL_MIN;
}
} // namespace

const SMultisampleSupport& CGraphicsSettings::GetMultisampleSupport(int32_t nLevel) const
{
  return _aMultisampleSupport[SupportIndex(nLevel)];
}

SMultisampleSupport& CGraphicsSettings::AccessMultisampleSupport(int32_t nLevel)
{
  return _aMultisampleSupport[SupportIndex(nLevel)];
}

int32_t CGraphicsSettings::GetUsableMultisampleLevel() const
{
  if (_nMultisampleLevel >= MULTISAMPLE_LEVEL_MIN && GetMultisampleSupport(_nMultisampleLevel)._bSupported)
    return _nMultisampleLevel;
  return 0;
}

int32_t CGraphicsSettings::ChooseMultisampleLevel(int32_t nLevel) const
{
  if (nLevel < MULTISAMPLE_LEVEL_MIN)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Not using multisampling." << "\n";
    return 0;
  }
  for (int32_t l = nLevel; l >= MULTISAMPLE_LEVEL_MIN; --l)
  {
    if (GetMultisampleSupport(l)._bSupported)
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Using multisampling: " << l << "\n";
      return l;
    }
  }
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE)
      << "Multisampling disabled because your graphics card doesn't have enough memory." << "\n";
  return 0;
}
