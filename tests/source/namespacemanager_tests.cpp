#include "namespacemanager.h"

#include "gamelogcategories.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
// The list the tests name events and operations against.
struct SNamespaces
{
  SNamespaces()
  {
    CNamespaceManager::Clear();
    CNamespaceManager::AddNamespace("spain");
    CNamespaceManager::AddNamespace("news");
  }
  ~SNamespaces() { CNamespaceManager::Clear(); }
};

struct SReadResult
{
  bool bWellFormed = false;
  CID Id;
  std::vector<std::string> Errors;
};

// Reads "id = <value>" with the rules, starting from the id {1, 1}.
SReadResult ReadId(const std::string& sValue, const SNamespacedIdRules& Rules)
{
  CScript Script("id = " + sValue);
  REQUIRE(Script.Reader().ReadStatement(false));
  SReadResult Result;
  Result.Id = CID(1, 1);
  Result.bWellFormed = ReadNamespacedId(Result.Id, Script.Reader(), Rules);
  Result.Errors = Script.Errors();
  Script.Reader().ClearErrors();
  return Result;
}
} // namespace

TEST_CASE("Namespaced ids: the namespace's place and the number, within the namespace's own range",
          "[namespacedid]")
{
  SNamespaces Namespaces;
  struct SCase
  {
    const char* pszText;
    int32_t nId;
  };
  const SCase aCases[] = {
      {"spain.5", 1000005},
      {"SPAIN.5", 1000005}, // namespaces compare without regard to case
      {"news.0", 1100000},
      {"news.99999", 1199999},
      {"spain.100000", -1}, // would reach into the next namespace's range
      {"spain.-1", -1},
      {"spain.99999999999", -1},
      {"a.b.spain.5", -1}, // the namespace is everything before the last point
      {"spain", -1},
      {".5", -1},
      {"italy.5", -1},
      {"spain.", 1000000}, // the number is read as atoi reads it
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(ParseNamespacedId(Case.pszText) == Case.nId);
  }
  CHECK(CNamespaceManager::AddNamespace("Spain") == 0);
  CHECK(CNamespaceManager::GetNumNamespaces() == 2);
}

TEST_CASE("Namespaced ids: a namespace far down the list gives -1 rather than an id beyond 32 bits",
          "[namespacedid]")
{
  SNamespaces Namespaces;
  // (index + 10) * 100,000 passes 2^31 from index 21,465 on.
  int32_t nLast = 0;
  for (int32_t i = CNamespaceManager::GetNumNamespaces(); i <= 21465; ++i)
    nLast = CNamespaceManager::AddNamespace(CString("ns") + CString::FromInt(i));
  CHECK(ParseNamespacedId(CString("ns21464.5")) == 2147400005);
  CHECK(nLast == 21465);
  CHECK(ParseNamespacedId(CString("ns21465.5")) == -1);
}

TEST_CASE("Reading namespaced ids: numbers, namespaced words and id blocks, by the rules of operations and events",
          "[namespacedid]")
{
  SNamespaces Namespaces;
  struct SCase
  {
    const char* pszValue;
    bool bOperation;
    bool bWellFormed;
    CID Id;
    bool bMalformed;
  };
  const SCase aCases[] = {
      {"999999", true, true, CID(72, 999999), false},
      {"1000000", true, false, CID(1, 1), true},
      {"-5", true, false, CID(1, 1), true},
      {"-5", false, true, CID(50, -5), false}, // events may be negative
      {"1000000", false, false, CID(1, 1), true},
      {"spain.12", true, true, CID(72, 1000012), false},
      {"news.3", false, true, CID(50, 1100003), false},
      {"italy.3", false, false, CID(1, 1), true},
      {"{ id = 7 type = 72 }", true, true, CID(72, 7), false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszValue << (Case.bOperation ? " (operation)" : " (event)"));
    const SReadResult Result = ReadId(Case.pszValue, Case.bOperation ? OPERATION_ID_RULES : EVENT_ID_RULES);
    CHECK(Result.bWellFormed == Case.bWellFormed);
    CHECK(Result.Id == Case.Id);
    CHECK((Result.Errors.size() == 1 && Result.Errors[0].rfind("Malformed token", 0) == 0) == Case.bMalformed);
  }
}

TEST_CASE("Reading namespaced ids: a block of another id type is reported and logged in its caller's category, "
          "and kept",
          "[namespacedid]")
{
  SNamespaces Namespaces;
  for (const bool bOperation : {true, false})
  {
    CAssertCapture Capture;
    SLogRecorder Log;
    const SReadResult Result = ReadId("{ id = 7 type = 5 }", bOperation ? OPERATION_ID_RULES : EVENT_ID_RULES);
    CHECK(Result.bWellFormed);
    CHECK(Result.Id == CID(5, 7));
    CHECK(Capture.Count("Unexpected Type") == 1);
    const std::vector<std::string> Lines = Log.Lines();
    REQUIRE(Lines.size() == 1);
    CHECK(Lines[0] == (bOperation ? "Unexpected ID type. Got: 5and expected: 72"
                                  : "Unexpected ID type. Got: 5and expected: 50"));
  }
  CHECK(OPERATION_ID_RULES.nLogCategory == LOG_KARVANE_ERROR);
  CHECK(EVENT_ID_RULES.nLogCategory == LOG_ERROR_CATEGORY);
}
