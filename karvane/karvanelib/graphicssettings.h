#pragma once
// CGraphicsSettings: the graphics options the device layer reads from the
// settings file, and the choice of the multisampling level from them.
//
// The engine media fill the record when they enumerate the adapter, through
// IGraphicsSettingsProvider; nothing here talks to a device.

#include <cstdint>

constexpr int32_t MULTISAMPLE_LEVEL_MIN = 2;
constexpr int32_t MULTISAMPLE_LEVEL_MAX = 16;

struct SMultisampleSupport
{
  bool _bSupported = false;
  // The device layer's own values for the level (quality levels); not read
  // here.
  int32_t _nValueA = 0;
  int32_t _nValueB = 0;
};

class CGraphicsSettings
{
public:
  bool IsFullscreen() const { return _bFullscreen; }
  void SetFullscreen(bool bFullscreen) { _bFullscreen = bFullscreen; }

  int32_t GetRequestedMultisampleLevel() const { return _nMultisampleLevel; }
  void SetRequestedMultisampleLevel(int32_t nLevel) { _nMultisampleLevel = nLevel; }

  // Entry of a level from 2 to 16; any other level is clamped into that range.
  const SMultisampleSupport& GetMultisampleSupport(int32_t nLevel) const;
  SMultisampleSupport& AccessMultisampleSupport(int32_t nLevel);

  // The requested level when it is 2 or more and supported, else 0.
  int32_t GetUsableMultisampleLevel() const;
  // The highest supported level from nLevel down to 2, or 0; logs the choice.
  int32_t ChooseMultisampleLevel(int32_t nLevel) const;

private:
  bool _bFullscreen = false;
  int32_t _nMultisampleLevel = 0;
  SMultisampleSupport _aMultisampleSupport[MULTISAMPLE_LEVEL_MAX - MULTISAMPLE_LEVEL_MIN + 1];
};

// Filled in by the engine media's device layer: reads the settings file and
// the adapter's capabilities into the record.
class IGraphicsSettingsProvider
{
public:
  virtual ~IGraphicsSettingsProvider() = default;
  virtual void FillGraphicsSettings(CGraphicsSettings& Settings) = 0;
};
