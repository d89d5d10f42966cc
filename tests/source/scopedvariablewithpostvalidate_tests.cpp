#include "scopedvariablewithpostvalidate.h"

#include "eventscope.h"
#include "operatives/operationdatabase.h"
#include "scoppedvariable.h"
#include "source/equipment/equipment_fixture.h"
#include "source/testworld/testworld.h"
#include "technology/technologydatabase.h"

#include "qor_parser/lexer.h"
#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using NScriptTest::SLogRecorder;

namespace
{
const char* const INVALID_OBJECT = "invalid database object for effect/trigger:";

// A word as the lexer hands it out: the token of a known name, else a string.
LexerToken Word(const char* pszText)
{
  BuildStaticTokenTable();
  const int32_t nToken = CLexer::FindTokenByName(pszText, 0);
  return LexerToken(nToken != 0 ? nToken : LEXER_TOKEN_STRING, pszText);
}

// Writes the variable of the scope's country, as script would.
void SetVariable(const CEventScope& Scope, const char* pszName, int32_t nRaw)
{
  CScopedVariable Variable;
  Variable.Parse(pszName);
  Variable.AccessValue(Scope) = nRaw;
}

bool Logged(SLogRecorder& Log, const std::string& sText)
{
  for (const std::string& sLine : Log.Lines())
    if (sLine.find(sText) != std::string::npos)
      return true;
  return false;
}

// Runs the pass so that a test starts with an empty queue.
void EmptyQueue() { PostValidateScopedVariables(); }
} // namespace

TEST_CASE("A technology named through a variable resolves to the technology of the variable's value / 1000",
          "[scopedvariablewithpostvalidate]")
{
  EmptyQueue();
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CTechnologyDatabase Technologies;
  Technologies.AddTechnology(CHashedString("dbvar_tech_first"));
  const CTechnologyTemplate& Second = Technologies.AddTechnology(CHashedString("dbvar_tech_second"));

  CTechnologyTemplateVariable Reference;
  CHECK(Reference.Read(Word("var:dbvar_chosen"), nullptr));
  CHECK(Reference.IsQueued());
  CHECK(Reference.GetText() == "var:dbvar_chosen");
  CHECK(Reference.Resolve(Scope) == nullptr);

  PostValidateScopedVariables();
  CHECK_FALSE(Reference.IsQueued());
  CHECK(Reference.GetText().IsEmpty());
  REQUIRE(Reference.GetVariable() != nullptr);

  struct SCase
  {
    int32_t nRaw;
    const CTechnologyTemplate* pExpected;
  };
  const SCase Cases[] = {
      {Second.GetKeyToken() * 1000, &Second},
      // Fractions truncate to the token.
      {Second.GetKeyToken() * 1000 + 999, &Second},
      // No such technology, no token at all, a negative value: the null template.
      {CLexer::FindOrAddDynamicToken("dbvar_not_a_technology") * 1000, &Technologies.GetNullTechnology()},
      {(CLexer::GetUsedLookupIndices() + 1) * 1000, &Technologies.GetNullTechnology()},
      {-5000, &Technologies.GetNullTechnology()},
      {0, &Technologies.GetNullTechnology()},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.nRaw);
    SetVariable(Scope, "dbvar_chosen", Case.nRaw);
    CHECK(Reference.Resolve(Scope) == Case.pExpected);
  }
}

TEST_CASE("A technology name resolves when read, after loading, or is logged after loading",
          "[scopedvariablewithpostvalidate]")
{
  EmptyQueue();
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CTechnologyTemplateVariable Early;
  CTechnologyTemplateVariable Unknown;
  {
    // Read before the technologies are loaded: any text waits.
    CHECK(Early.Read(Word("dbvar_tech_late"), nullptr));
    CHECK(Unknown.Read(Word("dbvar_tech_nowhere"), nullptr));
    CHECK(Early.IsQueued());
    CHECK(Unknown.IsQueued());
  }
  CTechnologyDatabase Technologies;
  const CTechnologyTemplate& Known = Technologies.AddTechnology(CHashedString("dbvar_tech_known"));
  const CTechnologyTemplate& Late = Technologies.AddTechnology(CHashedString("dbvar_tech_late"));

  CTechnologyTemplateVariable Direct;
  CHECK(Direct.Read(Word("dbvar_tech_known"), nullptr));
  CHECK_FALSE(Direct.IsQueued());
  CHECK(Direct.Resolve(Scope) == &Known);
  CHECK(Direct.GetVariable() == nullptr);

  SLogRecorder Log;
  PostValidateScopedVariables();
  CHECK(Early.Resolve(Scope) == &Late);
  CHECK(Early.GetVariable() == nullptr);
  // Not a technology and no variable: logged without a location, the text
  // kept, and nothing to resolve.
  CHECK(Logged(Log, std::string(INVALID_OBJECT) + " dbvar_tech_nowhere. use var:var_name"));
  CHECK(Unknown.GetText() == "dbvar_tech_nowhere");
  CHECK(Unknown.GetVariable() == nullptr);
  CHECK(Unknown.Resolve(Scope) == nullptr);
  CHECK(CScopedVariableWithPostValidate::GetNumQueued() == 0);
}

TEST_CASE("An equipment type resolves when read, through a variable, or is logged with its location",
          "[scopedvariablewithpostvalidate]")
{
  EmptyQueue();
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);

  // Named before the equipment is loaded, without "var:": logged where it was
  // read and never resolved.
  CEquipmentTypeVariable Early;
  {
    SLogRecorder Log;
    NScriptTest::CScript Script("archetype = dbvar_rifle");
    REQUIRE(Script.Reader().ReadStatement(false));
    CHECK_FALSE(Early.ReadFromToken(Script.Reader().GetRight(), &Script.Reader()));
    CHECK(Logged(Log, std::string(INVALID_OBJECT) + "  file: test.txt line: 1 dbvar_rifle. use var:var_name to "
                                                    "explicitly use variables in effects/triggers"));
  }
  CHECK_FALSE(Early.IsQueued());
  CHECK_FALSE(Early.Resolve(Scope).IsValid());

  NEquipmentTest::SEquipmentWorld Equipment;
  Equipment.ReadFile("equipments = { dbvar_rifle = { is_archetype = yes } dbvar_gun = { is_archetype = yes } }");
  const CEquipmentType& Rifle = Equipment.Type("dbvar_rifle");
  const CEquipmentType& Gun = Equipment.Type("dbvar_gun");
  REQUIRE(Rifle.IsValid());
  REQUIRE(Gun.IsValid());
  PostValidateScopedVariables();
  CHECK_FALSE(Early.Resolve(Scope).IsValid());

  CEquipmentTypeVariable Direct;
  CHECK(Direct.ReadFromToken(Word("dbvar_rifle"), nullptr));
  CHECK_FALSE(Direct.IsQueued());
  CHECK(&Direct.Resolve(Scope) == &Rifle);

  CEquipmentTypeVariable ByVariable;
  CHECK(ByVariable.ReadFromToken(Word("var:dbvar_weapon"), nullptr));
  CHECK(ByVariable.IsQueued());
  PostValidateScopedVariables();
  SetVariable(Scope, "dbvar_weapon", CLexer::GetTokenId("dbvar_gun") * 1000);
  CHECK(&ByVariable.Resolve(Scope) == &Gun);
  SetVariable(Scope, "dbvar_weapon", 17);
  CHECK(&ByVariable.Resolve(Scope) == &Equipment.pEquipment->GetNullType());

  // Plain text without a reader: the message has no location.
  SLogRecorder Log;
  CEquipmentTypeVariable Unknown;
  CHECK_FALSE(Unknown.ReadFromToken(Word("dbvar_no_such_type"), nullptr));
  CHECK(Logged(Log, std::string(INVALID_OBJECT) + "  dbvar_no_such_type."));
  CHECK(&Unknown.Resolve(Scope) == &Equipment.pEquipment->GetNullType());
}

TEST_CASE("An operation resolves by its id, through a variable, or not at all", "[scopedvariablewithpostvalidate]")
{
  EmptyQueue();
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  COperationDatabase Operations;
  const COperation& Plans = Operations.AddOperation(CLexer::FindOrAddDynamicToken("dbvar_steal_plans"));

  COperationVariable Direct;
  CHECK(Direct.Read(Word("dbvar_steal_plans"), nullptr));
  CHECK_FALSE(Direct.IsQueued());
  CHECK(Direct.Resolve(Scope) == &Plans);

  SLogRecorder Log;
  COperationVariable Unknown;
  CHECK_FALSE(Unknown.Read(Word("dbvar_coup"), nullptr));
  CHECK(Logged(Log, std::string(INVALID_OBJECT) + "  dbvar_coup."));
  CHECK_FALSE(Unknown.IsQueued());
  CHECK(Unknown.Resolve(Scope) == nullptr);

  COperationVariable ByVariable;
  CHECK(ByVariable.Read(Word("var:dbvar_operation"), nullptr));
  PostValidateScopedVariables();
  SetVariable(Scope, "dbvar_operation", Plans.GetId() * 1000);
  CHECK(ByVariable.Resolve(Scope) == &Plans);
  // A token that is no operation: null (operations have no null entry).
  SetVariable(Scope, "dbvar_operation", CLexer::FindOrAddDynamicToken("dbvar_coup") * 1000);
  CHECK(ByVariable.Resolve(Scope) == nullptr);
}

TEST_CASE("Destroying a queued object takes it out of the queue before the pass", "[scopedvariablewithpostvalidate]")
{
  EmptyQueue();
  auto pFirst = std::make_unique<CTechnologyTemplateVariable>();
  auto pMiddle = std::make_unique<CTechnologyTemplateVariable>();
  auto pLast = std::make_unique<CTechnologyTemplateVariable>();
  pFirst->Read(Word("var:dbvar_a"), nullptr);
  pMiddle->Read(Word("var:dbvar_b"), nullptr);
  pLast->Read(Word("var:dbvar_c"), nullptr);
  // Queued once however often asked.
  pLast->Queue();
  REQUIRE(CScopedVariableWithPostValidate::GetNumQueued() == 3);

  pMiddle.reset();
  CHECK(CScopedVariableWithPostValidate::GetNumQueued() == 2);
  pLast->Dequeue();
  pLast->Dequeue();
  CHECK(CScopedVariableWithPostValidate::GetNumQueued() == 1);

  PostValidateScopedVariables();
  CHECK(CScopedVariableWithPostValidate::GetNumQueued() == 0);
  CHECK(pFirst->GetVariable() != nullptr);
  // Taken out before the pass: left as read.
  CHECK(pLast->GetVariable() == nullptr);
  CHECK(pLast->GetText() == "var:dbvar_c");
}

TEST_CASE("Objects queue and leave the queue from several threads at once", "[scopedvariablewithpostvalidate]")
{
  EmptyQueue();
  constexpr int32_t THREADS = 8;
  constexpr int32_t OBJECTS = 200;
  const LexerToken Token = Word("var:dbvar_threaded");
  std::vector<std::unique_ptr<CTechnologyTemplateVariable>> Kept[THREADS];
  std::vector<std::thread> Threads;
  for (int32_t t = 0; t < THREADS; ++t)
    Threads.emplace_back(
        [&Kept, &Token, t]
        {
          for (int32_t i = 0; i < OBJECTS; ++i)
          {
            auto pReference = std::make_unique<CTechnologyTemplateVariable>();
            pReference->Read(Token, nullptr);
            // Every other one is destroyed while the others keep queueing.
            if (i % 2 == 0)
              Kept[t].push_back(std::move(pReference));
          }
        });
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(CScopedVariableWithPostValidate::GetNumQueued() == THREADS * OBJECTS / 2);
  PostValidateScopedVariables();
  CHECK(CScopedVariableWithPostValidate::GetNumQueued() == 0);
  for (const auto& List : Kept)
    for (const auto& pReference : List)
      CHECK(pReference->GetVariable() != nullptr);
}

TEST_CASE("Database object names are neither variables, scope keywords nor country tags",
          "[scopedvariablewithpostvalidate]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszText;
    bool bDatabaseObject;
  };
  const SCase Cases[] = {
      {"infantry_equipment", true}, {"ROOT", false},   {"Prev", false}, {"this", false},
      {"FROM", false},             {"var:x", false},  {"var:", false}, {"GER", false},
      {"D01", false},              {"XYZ", true},     {"ger", true},  {"ab", true},
      {"", true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszText);
    CHECK(IsDatabaseObjectName(CString(Case.pszText)) == Case.bDatabaseObject);
  }
}
