#include "platform/platform_dialog.h"

#include <catch2/catch.hpp>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace
{
SPlatformBox MakeBox()
{
  SPlatformBox Box;
  Box.pszCaption = "Caption";
  Box.pszText = "Text";
  Box.apszLabels[PLATFORM_BOX_ABORT] = "Debug";
  Box.apszLabels[PLATFORM_BOX_RETRY] = "Ignore";
  Box.apszLabels[PLATFORM_BOX_IGNORE] = "Always ignore";
  Box.apszLabels[PLATFORM_BOX_HELP] = "Abort";
  Box.eDefault = PLATFORM_BOX_RETRY;
  return Box;
}

// Points standard input at /dev/null for the scope, as in an unattended run.
class CNoTerminalInput
{
public:
  CNoTerminalInput() : _nSaved(dup(STDIN_FILENO))
  {
    const int nNull = open("/dev/null", O_RDONLY);
    dup2(nNull, STDIN_FILENO);
    close(nNull);
  }
  ~CNoTerminalInput()
  {
    dup2(_nSaved, STDIN_FILENO);
    close(_nSaved);
  }

private:
  int _nSaved;
};

int s_nAnswer = PLATFORM_BOX_FAILED;
int AnswerWith(const SPlatformBox&) { return s_nAnswer; }

bool s_bHelpRan = false;
void RecordHelp() { s_bHelpRan = true; }
} // namespace

TEST_CASE("a line typed at the prompt chooses a button", "[platform]")
{
  struct SCase
  {
    const char* pszLine;
    int nButton;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"\n", PLATFORM_BOX_RETRY}, // the default
      {"   \t\n", PLATFORM_BOX_RETRY},
      {"1\n", PLATFORM_BOX_ABORT},
      {"2", PLATFORM_BOX_RETRY},
      {"3\n", PLATFORM_BOX_IGNORE},
      {"4\n", PLATFORM_BOX_HELP},
      {"debug\n", PLATFORM_BOX_ABORT},
      {" ALWAYS IGNORE \r\n", PLATFORM_BOX_IGNORE},
      {"Abort\n", PLATFORM_BOX_HELP},
      {"0\n", PLATFORM_BOX_FAILED},
      {"5\n", PLATFORM_BOX_FAILED},
      {"12\n", PLATFORM_BOX_FAILED},
      {"always\n", PLATFORM_BOX_FAILED},
  }));
  CAPTURE(Case.pszLine);
  CHECK(PlatformParseBoxAnswer(MakeBox(), Case.pszLine) == Case.nButton);
}

TEST_CASE("without a terminal the box chooses its default at once", "[platform]")
{
  CNoTerminalInput NoTerminal;
  SPlatformBox Box = MakeBox();
  CHECK(PlatformShowBox(Box) == PLATFORM_BOX_RETRY);
  Box.eDefault = PLATFORM_BOX_IGNORE;
  CHECK(PlatformShowBox(Box) == PLATFORM_BOX_IGNORE);
}

TEST_CASE("the answer source stands in for the user", "[platform]")
{
  const PlatformBoxAnswerSource pPrevious = PlatformSetBoxAnswerSource(&AnswerWith);
  SPlatformBox Box = MakeBox();
  Box.pHelpCallback = &RecordHelp;

  SECTION("the three closing buttons come back as they are")
  {
    for (int nButton : {PLATFORM_BOX_ABORT, PLATFORM_BOX_RETRY, PLATFORM_BOX_IGNORE})
    {
      s_nAnswer = nButton;
      CHECK(PlatformShowBox(Box) == nButton);
    }
    CHECK_FALSE(s_bHelpRan);
  }
  SECTION("the help button runs the help callback; when that returns the box has failed")
  {
    s_bHelpRan = false;
    s_nAnswer = PLATFORM_BOX_HELP;
    CHECK(PlatformShowBox(Box) == PLATFORM_BOX_FAILED);
    CHECK(s_bHelpRan);
  }
  SECTION("an answer that names no button is a failed box")
  {
    s_nAnswer = 7;
    CHECK(PlatformShowBox(Box) == PLATFORM_BOX_FAILED);
    s_nAnswer = PLATFORM_BOX_FAILED;
    CHECK(PlatformShowBox(Box) == PLATFORM_BOX_FAILED);
  }
  PlatformSetBoxAnswerSource(pPrevious);
}
