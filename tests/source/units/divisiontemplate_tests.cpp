#include "units/divisiontemplate.h"

#include "subunitdefinition.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

TEST_CASE("Setting a slot beyond a template's grid grows it with empty columns and holes", "[divisiontemplate]")
{
  const CSubUnitDefinition Infantry("grid_infantry", 1);
  CDivisionTemplateData Template;
  Template.SetRegiment(&Infantry, 2, 3);

  const CDivisionTemplateData::CGrid& Regiments = Template.GetRegiments();
  REQUIRE(Regiments.GetSize() == 3);
  CHECK(Regiments[0].IsEmpty());
  CHECK(Regiments[1].IsEmpty());
  REQUIRE(Regiments[2].GetSize() == 4);
  for (int32_t y = 0; y < 3; ++y)
  {
    CHECK(Regiments[2][y] == &CSubUnitDefinition::GetNullObject());
    CHECK_FALSE(Regiments[2][y]->IsValid());
  }
  CHECK(Regiments[2][3] == &Infantry);
  CHECK(Template.GetSupport().IsEmpty());

  // Filling a hole replaces it; a shorter column is not cut.
  Template.SetRegiment(&Infantry, 2, 1);
  CHECK(Regiments[2][1] == &Infantry);
  CHECK(Regiments[2].GetSize() == 4);

  Template.SetSupport(&Infantry, 0, 0);
  CHECK(Template.GetSupport().GetSize() == 1);
}

TEST_CASE("A template refuses a null sub-unit and negative positions", "[divisiontemplate]")
{
  const CSubUnitDefinition Infantry("grid_infantry", 1);
  CDivisionTemplateData Template;
  CAssertCapture Capture;
  Template.SetRegiment(nullptr, 0, 0);
  Template.SetRegiment(&Infantry, -1, 0);
  Template.SetSupport(&Infantry, 0, -5);
  CHECK(Capture.Count() == 3);
  CHECK(Template.GetRegiments().IsEmpty());
  CHECK(Template.GetSupport().IsEmpty());
}
