#pragma once
// CUserVideoData: what the user has done with the game's videos, kept in the
// user's file "video_data.txt" (in the write directory):
//
//   aggression_enabled=yes
//   consumed={
//   	intro_video
//   }
//   hide={
//   	other_video
//   }
//
// "aggression_enabled" always comes first; each list is left out while it is
// empty and holds one name per line, quoted when it would not read back as
// one word. Reading takes the three keys in any order (a list given twice
// keeps the last); any other key is the reader error "Invalid token for
// user video data", logged with the file and line, and reading goes on.
//
// Save writes the whole record to "video_data.temp" first and puts it in the
// place of "video_data.txt" only once it is written out, so a failed write
// leaves the file as it was. ResetPlayed empties both lists and saves.
//
// When names join the lists is the interface's business; the record only
// holds them. Main thread only.

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CWriter;

// The user's record and the name it is written under first.
inline constexpr const char* USER_VIDEO_DATA_FILE = "video_data.txt";
inline constexpr const char* USER_VIDEO_DATA_TEMP_FILE = "video_data.temp";

class CUserVideoData : public CPersistent
{
public:
  CUserVideoData();
  ~CUserVideoData() override;

  void ReadMember(CReader& Reader, int32_t nToken) override;
  void WriteMembers(CWriter& Writer) override;

  // Replaces the record by the file's; false, with an empty record, when
  // there is no file.
  bool Load();
  // False, logged, when the file could not be written; the old file stays.
  bool Save();
  // Empties Consumed and Hide, then Save.
  bool ResetPlayed();

  void AddConsumed(const CString& sName) { _Consumed.PushBack(sName); }
  void AddHidden(const CString& sName) { _Hide.PushBack(sName); }
  void SetAggressionEnabled(bool bEnabled) { _bAggressionEnabled = bEnabled; }

  const CQorArray<CString>& GetConsumed() const { return _Consumed; }
  const CQorArray<CString>& GetHide() const { return _Hide; }
  bool IsAggressionEnabled() const { return _bAggressionEnabled; }

private:
  CQorArray<CString> _Consumed;
  CQorArray<CString> _Hide;
  bool _bAggressionEnabled = false;
};
