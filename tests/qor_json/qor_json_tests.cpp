#include "qor_json/qor_json.h"

#include "qor_core/text.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <string>

namespace
{
// Prints and frees a root.
std::string PrintAndFree(HJSONObject hRoot)
{
  const CString sText = JSONToString(hRoot);
  JSONFree(hRoot);
  return sText.GetStdString();
}
} // namespace

TEST_CASE("JSON members print one per line, tab-indented", "[json]")
{
  HJSONObject hRoot = JSONCreateObject();
  REQUIRE(hRoot);
  JSONAddInt(hRoot, 1, "a");
  JSONAddBool(hRoot, true, "b");
  CHECK(PrintAndFree(hRoot) == "{\n\t\"a\":\t1,\n\t\"b\":\ttrue\n}");
}

TEST_CASE("JSON values print in their plain forms", "[json]")
{
  struct SCase
  {
    const char* pszName;
    void (*pAdd)(HJSONObject);
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {"empty root", [](HJSONObject) {}, "{\n}"},
      {"zero", [](HJSONObject h) { JSONAddInt(h, 0, "n"); }, "{\n\t\"n\":\t0\n}"},
      {"smallest int", [](HJSONObject h) { JSONAddInt(h, INT_MIN, "n"); }, "{\n\t\"n\":\t-2147483648\n}"},
      {"largest int", [](HJSONObject h) { JSONAddInt(h, INT_MAX, "n"); }, "{\n\t\"n\":\t2147483647\n}"},
      {"false", [](HJSONObject h) { JSONAddBool(h, false, "f"); }, "{\n\t\"f\":\tfalse\n}"},
      {"string", [](HJSONObject h) { JSONAddString(h, "a/b", "s"); }, "{\n\t\"s\":\t\"a/b\"\n}"},
      {"duplicate keys kept in order",
       [](HJSONObject h) {
         JSONAddInt(h, 1, "k");
         JSONAddString(h, "x", "k");
       },
       "{\n\t\"k\":\t1,\n\t\"k\":\t\"x\"\n}"},
      {"empty array", [](HJSONObject h) { JSONAddChild(h, JSONCreateArray(), "list"); }, "{\n\t\"list\":\t[]\n}"},
      {"array of strings",
       [](HJSONObject h) {
         HJSONObject hArray = JSONCreateArray();
         JSONArrayAddString(hArray, "one");
         JSONArrayAddString(hArray, "two");
         JSONAddChild(h, hArray, "list");
       },
       "{\n\t\"list\":\t[\"one\", \"two\"]\n}"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    HJSONObject hRoot = JSONCreateObject();
    Case.pAdd(hRoot);
    CHECK(PrintAndFree(hRoot) == Case.pszExpected);
  }
}

TEST_CASE("JSON strings escape quotes, backslashes and control bytes only", "[json]")
{
  struct SCase
  {
    std::string sValue;
    std::string sPrinted;
  };
  const SCase aCases[] = {
      {"\"\\\t\x01", "\\\"\\\\\\t\\u0001"},
      {"\b\f\n\r", "\\b\\f\\n\\r"},
      {"\x1f\x0b", "\\u001f\\u000b"},
      // UTF-8 and other high bytes pass through unchanged.
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \x80\xff", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \x80\xff"},
      {"", ""},
  };
  for (const SCase& Case : aCases)
  {
    HJSONObject hRoot = JSONCreateObject();
    JSONAddString(hRoot, Case.sValue.c_str(), "v");
    // Keys are escaped the same way.
    JSONAddInt(hRoot, 2, Case.sValue.c_str());
    CHECK(PrintAndFree(hRoot) ==
          "{\n\t\"v\":\t\"" + Case.sPrinted + "\",\n\t\"" + Case.sPrinted + "\":\t2\n}");
  }
}

TEST_CASE("JSON nested objects indent one tab per level", "[json]")
{
  HJSONObject hRoot = JSONCreateObject();
  HJSONObject hSave = JSONCreateObject();
  // A child may be filled after it was added; its handle stays usable.
  JSONAddChild(hRoot, hSave, "save");
  JSONAddString(hSave, "Plan", "title");
  JSONAddBool(hSave, false, "remote");

  HJSONObject hList = JSONCreateArray();
  HJSONObject hItem = JSONCreateObject();
  JSONAddInt(hItem, -3, "x");
  JSONArrayAddItem(hList, hItem);
  JSONArrayAddString(hList, "y");
  JSONAddChild(hSave, hList, "items");

  CHECK(PrintAndFree(hRoot) == "{\n"
                               "\t\"save\":\t{\n"
                               "\t\t\"title\":\t\"Plan\",\n"
                               "\t\t\"remote\":\tfalse,\n"
                               "\t\t\"items\":\t[{\n"
                               "\t\t\t\t\"x\":\t-3\n"
                               "\t\t\t}, \"y\"]\n"
                               "\t}\n"
                               "}");
}

TEST_CASE("JSON text outlives the tree and copies outlive the caller's buffers", "[json]")
{
  char aBuffer[8] = "first";
  HJSONObject hRoot = JSONCreateObject();
  JSONAddString(hRoot, aBuffer, "key");
  aBuffer[0] = 'X';
  const CString sText = JSONToString(hRoot);
  // Printing twice gives the same text and does not consume the tree.
  CHECK(JSONToString(hRoot) == sText);
  JSONFree(hRoot);
  CHECK(sText.GetStdString() == "{\n\t\"key\":\t\"first\"\n}");
}

TEST_CASE("JSON calls on null handles report and do nothing", "[json]")
{
  CAssertCapture capture;
  const HJSONObject hNull = nullptr;
  const char* const PARENT = "Parent && \"Invalid HJSONObject\"";

  JSONAddInt(hNull, 1, "a");
  JSONAddString(hNull, "v", "a");
  JSONAddBool(hNull, true, "a");
  CHECK(capture.Count(PARENT) == 3);

  HJSONObject hRoot = JSONCreateObject();
  JSONAddChild(hRoot, hNull, "child");
  CHECK(capture.Count("Child && \"Invalid HJSONObject\"") == 1);
  HJSONObject hOrphan = JSONCreateObject();
  JSONAddChild(hNull, hOrphan, "child");
  CHECK(capture.Count(PARENT) == 4);

  HJSONObject hArray = JSONCreateArray();
  JSONArrayAddItem(hArray, hNull);
  CHECK(capture.Count("Item && \"Invalid Item HJSONObject\"") == 1);
  JSONArrayAddItem(hNull, hArray);
  JSONArrayAddString(hNull, "v");
  CHECK(capture.Count("Array && \"Invalid Parent HJSONObject\"") == 2);

  CHECK(JSONToString(hNull).IsEmpty());
  JSONFree(hNull);
  CHECK(capture.Count("hJSON && \"Invalid HJSONObject\"") == 2);

  // Nothing was added anywhere.
  CHECK(JSONToString(hRoot).GetStdString() == "{\n}");
  CHECK(JSONToString(hArray).GetStdString() == "[]");
  CHECK(capture.Count() == 10);
  JSONFree(hRoot);
  JSONFree(hArray);
  JSONFree(hOrphan);
}
