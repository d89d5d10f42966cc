#include "staticmodifier.h"

#include "persistent_block.h"
#include "testlocalisation.h"

#include "qor_core/log.h"
#include "qor_parser/script_roundtrip.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using NScriptRoundTrip::EForm;

class CStaticModifierLogLines : public CLogger
{
public:
  explicit CStaticModifierLogLines(std::vector<std::string>& Lines) : _Lines(Lines) {}
  void Log(int32_t nCategory, const CString& /*sFile*/, int32_t /*nLine*/, const CString& sText) override
  {
    std::string sLine = std::to_string(nCategory) + " " + sText.GetStdString();
    while (!sLine.empty() && sLine.back() == '\n')
      sLine.pop_back();
    _Lines.push_back(sLine);
  }
  int32_t GetLoggerKind() const override { return 101; }

private:
  std::vector<std::string>& _Lines;
};

// The database lives for the process: each case starts and leaves it empty.
struct SStaticModifierFixture
{
  CTestLocalisation Texts{{"RAIN", "Rain"}, {"MY_MODIFIER", "My modifier"}};
  std::vector<std::string> LogLines;
  CStaticModifierDatabase& Database = *CStaticModifierDatabase::GetInstance();

  SStaticModifierFixture()
  {
    RegisterModifierDefinitions();
    Database.Clear();
    SetLogger(new CStaticModifierLogLines(LogLines));
  }
  ~SStaticModifierFixture()
  {
    SetLogger(nullptr);
    Database.Clear();
  }

  CStaticModifier* Add(const char* pszKey, int32_t nStability = 0)
  {
    CStaticModifier* pModifier = new CStaticModifier();
    pModifier->SetName(pszKey);
    if (nStability != 0)
      pModifier->SetValue(_MODIFIER_STABILITY_FACTOR_, CFixedPoint::FromRaw(nStability));
    return Database.AddStaticModifier(pModifier);
  }
};

const CStaticModifier& NullStaticModifier()
{
  return TNullObject<CStaticModifier, CStaticModifier>::GetInstance();
}
} // namespace

TEST_CASE_METHOD(SStaticModifierFixture, "The static modifier database finds keys byte for byte, else the null one",
                 "[staticmodifier]")
{
  CHECK(CStaticModifierDatabase::AccessInstance() == &Database);
  const CStaticModifier& Null = NullStaticModifier();
  CHECK_FALSE(Null.IsValid());
  CHECK(Null.IsEmpty());

  SECTION("an empty database gives the null static modifier, logging only when asked")
  {
    CHECK(Database.FindStaticModifier("DIFF_EASY_AI", false) == &Null);
    CHECK(LogLines.empty());
    CHECK(Database.FindStaticModifier("DIFF_EASY_AI", true) == &Null);
    CHECK(LogLines == std::vector<std::string>{"4096 missing static modifier definition: DIFF_EASY_AI"});
  }
  SECTION("two keys of one bucket are both found, a key in other case is not")
  {
    const CString sFirst("KEY_0");
    const uint32_t nBucket = sFirst.GetHash() % CStaticModifierDatabase::BUCKET_COUNT;
    std::string sSecond;
    for (int32_t i = 1; sSecond.empty(); ++i)
    {
      const std::string sCandidate = "KEY_" + std::to_string(i);
      if (CString(sCandidate.c_str()).GetHash() % CStaticModifierDatabase::BUCKET_COUNT == nBucket)
        sSecond = sCandidate;
    }
    const CStaticModifier* pFirst = Add("KEY_0", 100);
    const CStaticModifier* pSecond = Add(sSecond.c_str(), 200);
    CHECK(Database.GetCount() == 2);
    CHECK(Database.FindStaticModifier(sFirst, true) == pFirst);
    CHECK(Database.FindStaticModifier(sSecond.c_str(), true) == pSecond);
    CHECK(Database.FindStaticModifier("key_0", false) == &Null);
    CHECK(pFirst->IsValid());
    CHECK(LogLines.empty());
  }
  SECTION("the named list is searched by the localised name")
  {
    const CStaticModifier* pRain = Add("RAIN");
    CHECK(Database.FindNamedModifier("Rain", false) == &Null);
    Database.AddNamedModifier(pRain);
    CHECK(Database.FindNamedModifier("Rain", false) == pRain);
    CHECK(Database.FindNamedModifier("RAIN", true) == &Null);
    CHECK(LogLines == std::vector<std::string>{"4096 invalid modifier RAIN"});
  }
  SECTION("well-known slots start null and hold what the loader sets")
  {
    const CStaticModifier* pWar = Add("WAR");
    for (int32_t nSlot = 0; nSlot < CStaticModifierDatabase::NUM_SLOTS; ++nSlot)
      CHECK(Database.GetSlot(nSlot) == nullptr);
    Database.SetSlot(49, pWar);
    CHECK(Database.GetSlot(49) == pWar);
    CAssertCapture Capture;
    Database.SetSlot(50, pWar);
    CHECK(Database.GetSlot(-1) == nullptr);
    CHECK(Capture.Count("nSlot") == 2);
    CHECK(Database.GetEmbedded().IsValid());
  }
}

TEST_CASE_METHOD(SStaticModifierFixture, "A static modifier reads its key in upper case, its trigger and its values",
                 "[staticmodifier]")
{
  NPersistentBlock::TestKey();
  for (const char* pszKeyWord : {"key", "tag"})
  {
    INFO(pszKeyWord);
    CStaticModifier Modifier;
    const std::string sBlock = std::string("test_block = { ") + pszKeyWord +
                               " = my_modifier valid_relation_trigger = { } stability_factor = 0.2 }";
    CHECK(NPersistentBlock::ReadBlock(EForm::Text, sBlock, Modifier).empty());
    CHECK(Modifier.GetKey() == "MY_MODIFIER");
    CHECK(Modifier.GetName() == "My modifier");
    CHECK(Modifier.IsValid());
    CHECK(Modifier.GetValidRelationTrigger().IsEmpty());
    CHECK(Modifier.GetValue(_MODIFIER_STABILITY_FACTOR_) == CFixedPoint::FromRaw(200));
  }
  const CStaticModifier Fresh;
  CHECK(Fresh.GetKey().IsEmpty());
  CHECK(Fresh.GetName().IsEmpty());
  CHECK(Fresh.GetChildDepth() == 1);
}
