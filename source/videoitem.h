#pragma once
// CVideoItem: one video the game can show the user, read from a file of
// "common/videos" (videodatabase.h) as a named block:
//
//   intro_video = {
//     custom_icon = "GFX_video_icon"
//     video = "videos/intro.webm"
//     title = "INTRO_VIDEO_TITLE"
//     trigger = { <conditions in the country scope> }
//     alerts = { alert_a alert_b }
//   }
//
// Any other key is the reader error "Invalid token for video item" (logged
// with the file and line; reading goes on with the next key). A block
// without "trigger" keeps an empty one, which is true in every scope; a key
// given twice keeps its last value.
//
// Items live by value in the database's array and are moved when it grows;
// the trigger's move keeps it listed for the validation pass once.

#include "triggers/logicaltriggers.h"

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;

// Reads the list at hand ("{ word word ... }") into Words, replacing what
// they held. A value that is no block is the reader error "Expected start of
// list", skipped, and leaves Words as they were; a nested block inside is
// "Malformed token" and skipped.
void ReadVideoWordList(CReader& Reader, CQorArray<CString>& Words);

class CVideoItem : public CPersistent
{
public:
  // The name, empty texts, an empty trigger and no alerts.
  explicit CVideoItem(const CString& sName);
  CVideoItem(CVideoItem&& Source) noexcept = default;
  CVideoItem& operator=(CVideoItem&& Source) noexcept = default;
  CVideoItem(const CVideoItem&) = delete;
  CVideoItem& operator=(const CVideoItem&) = delete;
  ~CVideoItem() override;

  void ReadMember(CReader& Reader, int32_t nToken) override;

  const CString& GetName() const { return _Name; }
  const CString& GetCustomIcon() const { return _CustomIcon; }
  const CString& GetVideo() const { return _Video; }
  const CString& GetTitle() const { return _Title; }
  const CAndTrigger& GetTrigger() const { return _Trigger; }
  const CQorArray<CString>& GetAlerts() const { return _Alerts; }

private:
  CString _Name;
  CString _CustomIcon;
  CString _Video;
  CString _Title;
  CAndTrigger _Trigger;
  CQorArray<CString> _Alerts;
};
