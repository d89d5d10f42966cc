#include "adjacencyrule.h"

#include "tavo_tokens.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"

void CAdjacencyRule::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _name_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_Name);
    break;
  case _icon_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_IconProvince);
    break;
  case _required_provinces_:
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      ReadIntArray(Reader, _RequiredProvinces);
    else
      Reader.ErrorAndSkipValue("Expected opening brace");
    break;
  // Read by the passability queries once they exist.
  case _offset_:
  case _contested_:
  case _enemy_:
  case _friend_:
  case _neutral_:
  case _is_disabled_:
  case _is_enemy_:
  case _is_friend_:
  case _is_neutral_:
    Reader.SkipValue();
    break;
  default:
    Reader.ErrorAndSkipValue("Adjacency Rule unexpected token!");
    break;
  }
}

void CAdjacencyRule::WriteMembers(CWriter& /*Writer*/) {}
