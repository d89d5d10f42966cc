#include "gameplaysettings.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

#include <iterator>

namespace
{
constexpr const char* DIFFICULTY_NAMES[] = {"very_easy", "easy", "normal", "hard", "very_hard"};
constexpr int32_t NUM_DIFFICULTIES = static_cast<int32_t>(std::size(DIFFICULTY_NAMES));

bool IsDifficulty(int32_t nLevel) { return nLevel >= 0 && nLevel < NUM_DIFFICULTIES; }
} // namespace

const char* CGamePlaySettings::GetDifficultyName(int32_t nLevel)
{
  if (IsDifficulty(nLevel))
    return DIFFICULTY_NAMES[nLevel];
  QOR_ASSERT_FAIL("invalid difficulty");
  return DIFFICULTY_NAMES[DIFFICULTY_NORMAL];
}

int32_t CGamePlaySettings::GetDifficultyLevel(const CString& sName)
{
  for (int32_t i = 0; i < NUM_DIFFICULTIES; ++i)
    if (sName == DIFFICULTY_NAMES[i])
      return i;
  QOR_ASSERT_FAIL("invalid difficulty");
  return DIFFICULTY_NORMAL;
}

void CGamePlaySettings::WriteMembers(CWriter& Writer)
{
  Writer.WriteString(_difficulty_, GetDifficultyName(_nDifficulty));
  Writer.WriteInt(_ironman_, _nIronman);
  Writer.WriteInt(_historical_, _nHistorical);
}

void CGamePlaySettings::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _difficulty_:
  {
    CString sName;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sName))
      _nDifficulty = GetDifficultyLevel(sName);
    return;
  }
  case _setgameplayoptions_:
    ReadOptions(Reader);
    return;
  case _ironman_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nIronman);
    return;
  case _historical_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nHistorical);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CGamePlaySettings::ReadOptions(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  int32_t aValues[3] = {_nDifficulty, _nIronman, _nHistorical};
  ReadFixedIntArray(Reader, aValues, static_cast<int32_t>(std::size(aValues)));
  if (IsDifficulty(aValues[0]))
    _nDifficulty = aValues[0];
  else
    Reader.AddError("Difficulty out of range");
  _nIronman = aValues[1];
  _nHistorical = aValues[2];
}
