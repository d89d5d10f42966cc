#include "platform/platform_dialog.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{
std::atomic<PlatformBoxAnswerSource> s_pAnswerSource{nullptr};

std::string Trim(const char* pszLine)
{
  std::string s(pszLine ? pszLine : "");
  const char* pszSpace = " \t\r\n";
  const std::size_t nFirst = s.find_first_not_of(pszSpace);
  if (nFirst == std::string::npos)
    return std::string();
  return s.substr(nFirst, s.find_last_not_of(pszSpace) - nFirst + 1);
}

bool EqualsIgnoringCase(const std::string& s, const char* pszLabel)
{
  if (s.size() != std::strlen(pszLabel))
    return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(pszLabel[i])))
      return false;
  return true;
}

int AskAtTerminal(const SPlatformBox& Box)
{
  std::fprintf(stderr, "\n%s\n%s\n\n", Box.pszCaption, Box.pszText);
  for (int nButton = 0; nButton < PLATFORM_BOX_BUTTON_COUNT; ++nButton)
    std::fprintf(stderr, "  %d) %s%s\n", nButton + 1, Box.apszLabels[nButton],
                 nButton == Box.eDefault ? " (default)" : "");
  for (;;)
  {
    std::fputs("Answer: ", stderr);
    std::fflush(stderr);
    char szLine[256];
    if (!std::fgets(szLine, sizeof(szLine), stdin))
      return Box.eDefault; // end of input: nobody is there to answer
    const int nButton = PlatformParseBoxAnswer(Box, szLine);
    if (nButton != PLATFORM_BOX_FAILED)
      return nButton;
  }
}
} // namespace

int PlatformParseBoxAnswer(const SPlatformBox& Box, const char* pszLine)
{
  const std::string sAnswer = Trim(pszLine);
  if (sAnswer.empty())
    return Box.eDefault;
  if (sAnswer.size() == 1 && sAnswer[0] >= '1' && sAnswer[0] < '1' + PLATFORM_BOX_BUTTON_COUNT)
    return sAnswer[0] - '1';
  for (int nButton = 0; nButton < PLATFORM_BOX_BUTTON_COUNT; ++nButton)
    if (EqualsIgnoringCase(sAnswer, Box.apszLabels[nButton]))
      return nButton;
  return PLATFORM_BOX_FAILED;
}

int PlatformShowBox(const SPlatformBox& Box)
{
  int nButton;
  if (PlatformBoxAnswerSource pSource = s_pAnswerSource.load())
    nButton = pSource(Box);
  else if (isatty(STDIN_FILENO))
    nButton = AskAtTerminal(Box);
  else
    nButton = Box.eDefault;

  if (nButton == PLATFORM_BOX_HELP)
  {
    if (Box.pHelpCallback)
      Box.pHelpCallback();
    return PLATFORM_BOX_FAILED;
  }
  if (nButton < PLATFORM_BOX_ABORT || nButton > PLATFORM_BOX_IGNORE)
    return PLATFORM_BOX_FAILED;
  return nButton;
}

PlatformBoxAnswerSource PlatformSetBoxAnswerSource(PlatformBoxAnswerSource pSource)
{
  return s_pAnswerSource.exchange(pSource);
}
