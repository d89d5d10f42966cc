// string.find, match, gmatch, gsub and rep for QorLua states.
//
// The library's pattern matcher backtracks: a pattern of k repeated items can
// take the k-th power of the subject's length in steps, all inside one native
// call that the count hook never sees. These functions keep the library's
// patterns, results and messages, but the matcher counts its steps and pays
// them to the run budget (qor_lua_budget.h) as it goes, so a catastrophic
// pattern ends with the budget's error. string.rep returns an empty result at
// once (the library loops over the count even when there is nothing to copy)
// and fills its result by doubling; its size is paid through the allocator.
//
// ChargeWork and luaL_error leave by longjmp: nothing in these frames has a
// destructor.

#include "qor_lua/qor_lua_budget.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

namespace
{

constexpr char PATTERN_ESCAPE = '%';
constexpr const char* PATTERN_SPECIALS = "^$*+?.([%-";
// Nesting of the matcher's recursion, as the library allows.
constexpr int MAX_MATCH_DEPTH = 200;
// Captures in one pattern, as the library allows.
constexpr int MAX_CAPTURES = 32;
constexpr ptrdiff_t CAPTURE_UNFINISHED = -1;
constexpr ptrdiff_t CAPTURE_POSITION = -2;
// Steps are paid in batches.
constexpr uint32_t STEPS_PER_CHARGE = 4096;
// A comparison of this many bytes counts as one step.
constexpr size_t BYTES_PER_STEP = 16;

struct SCapture
{
  const char* pInit;
  ptrdiff_t nLength;
};

struct SMatchState
{
  const char* pSubject;
  const char* pSubjectEnd;
  const char* pPatternEnd;
  lua_State* pState;
  int nDepth;
  int nLevel;
  uint32_t nSteps;
  SCapture aCaptures[MAX_CAPTURES];
};

void Step(SMatchState* pMatch, uint32_t nSteps = 1)
{
  pMatch->nSteps += nSteps;
  if (pMatch->nSteps >= STEPS_PER_CHARGE)
  {
    const uint32_t nPaid = pMatch->nSteps;
    pMatch->nSteps = 0;
    ChargeWork(pMatch->pState, nPaid);
  }
}

void PayRemainingSteps(SMatchState* pMatch)
{
  const uint32_t nPaid = pMatch->nSteps;
  pMatch->nSteps = 0;
  ChargeWork(pMatch->pState, nPaid);
}

void StartMatch(SMatchState* pMatch, lua_State* pState, const char* pSubject, size_t nSubject, const char* pPattern,
                size_t nPattern)
{
  pMatch->pState = pState;
  pMatch->pSubject = pSubject;
  pMatch->pSubjectEnd = pSubject + nSubject;
  pMatch->pPatternEnd = pPattern + nPattern;
  pMatch->nDepth = MAX_MATCH_DEPTH;
  pMatch->nLevel = 0;
  pMatch->nSteps = 0;
}

int Byte(char c)
{
  return static_cast<unsigned char>(c);
}

// The pattern character at p, or '\0' at its end (where the library reads
// the string's terminator).
char PatternAt(const SMatchState* pMatch, const char* p)
{
  return p < pMatch->pPatternEnd ? *p : '\0';
}

// The subject byte at s, or 0 at its end.
int SubjectAt(const SMatchState* pMatch, const char* s)
{
  return s < pMatch->pSubjectEnd ? Byte(*s) : 0;
}

int CheckCapture(SMatchState* pMatch, int nLevel)
{
  nLevel -= '1';
  if (nLevel < 0 || nLevel >= pMatch->nLevel || pMatch->aCaptures[nLevel].nLength == CAPTURE_UNFINISHED)
    return luaL_error(pMatch->pState, "invalid capture index %%%d", nLevel + 1);
  return nLevel;
}

int CaptureToClose(SMatchState* pMatch)
{
  for (int nLevel = pMatch->nLevel - 1; nLevel >= 0; --nLevel)
    if (pMatch->aCaptures[nLevel].nLength == CAPTURE_UNFINISHED)
      return nLevel;
  return luaL_error(pMatch->pState, "invalid pattern capture");
}

// The end of the single-character class that starts at p.
const char* ClassEnd(SMatchState* pMatch, const char* p)
{
  switch (*p++)
  {
  case PATTERN_ESCAPE:
    if (p == pMatch->pPatternEnd)
      luaL_error(pMatch->pState, "malformed pattern (ends with '%%')");
    return p + 1;
  case '[':
    if (PatternAt(pMatch, p) == '^')
      ++p;
    do
    {
      if (p == pMatch->pPatternEnd)
        luaL_error(pMatch->pState, "malformed pattern (missing ']')");
      if (*(p++) == PATTERN_ESCAPE && p < pMatch->pPatternEnd)
        ++p;
    } while (PatternAt(pMatch, p) != ']');
    return p + 1;
  default:
    return p;
  }
}

bool MatchClass(int c, int nClass)
{
  bool bResult;
  switch (tolower(nClass))
  {
  case 'a': bResult = isalpha(c); break;
  case 'c': bResult = iscntrl(c); break;
  case 'd': bResult = isdigit(c); break;
  case 'g': bResult = isgraph(c); break;
  case 'l': bResult = islower(c); break;
  case 'p': bResult = ispunct(c); break;
  case 's': bResult = isspace(c); break;
  case 'u': bResult = isupper(c); break;
  case 'w': bResult = isalnum(c); break;
  case 'x': bResult = isxdigit(c); break;
  case 'z': bResult = c == 0; break;
  default: return nClass == c;
  }
  return isupper(nClass) ? !bResult : bResult;
}

// p is the '[' of a set whose ']' is at pClassEnd.
bool MatchBracketClass(int c, const char* p, const char* pClassEnd)
{
  bool bMatches = true;
  if (*(p + 1) == '^')
  {
    bMatches = false;
    ++p;
  }
  while (++p < pClassEnd)
  {
    if (*p == PATTERN_ESCAPE)
    {
      ++p;
      if (MatchClass(c, Byte(*p)))
        return bMatches;
    }
    else if (*(p + 1) == '-' && p + 2 < pClassEnd)
    {
      p += 2;
      if (Byte(*(p - 2)) <= c && c <= Byte(*p))
        return bMatches;
    }
    else if (Byte(*p) == c)
    {
      return bMatches;
    }
  }
  return !bMatches;
}

bool SingleMatch(SMatchState* pMatch, const char* s, const char* p, const char* pClassEnd)
{
  if (s >= pMatch->pSubjectEnd)
    return false;
  const int c = Byte(*s);
  switch (*p)
  {
  case '.': return true;
  case PATTERN_ESCAPE: return MatchClass(c, Byte(PatternAt(pMatch, p + 1)));
  case '[': return MatchBracketClass(c, p, pClassEnd - 1);
  default: return Byte(*p) == c;
  }
}

const char* MatchBalance(SMatchState* pMatch, const char* s, const char* p)
{
  if (p >= pMatch->pPatternEnd - 1)
    luaL_error(pMatch->pState, "malformed pattern (missing arguments to '%%b')");
  if (s >= pMatch->pSubjectEnd || *s != *p)
    return nullptr;
  const char cOpen = *p;
  const char cClose = *(p + 1);
  int nOpen = 1;
  while (++s < pMatch->pSubjectEnd)
  {
    Step(pMatch);
    if (*s == cClose)
    {
      if (--nOpen == 0)
        return s + 1;
    }
    else if (*s == cOpen)
    {
      ++nOpen;
    }
  }
  return nullptr;
}

const char* Match(SMatchState* pMatch, const char* s, const char* p);

const char* MaxExpand(SMatchState* pMatch, const char* s, const char* p, const char* pClassEnd)
{
  ptrdiff_t i = 0;
  while (SingleMatch(pMatch, s + i, p, pClassEnd))
  {
    Step(pMatch);
    ++i;
  }
  while (i >= 0)
  {
    if (const char* pResult = Match(pMatch, s + i, pClassEnd + 1))
      return pResult;
    --i;
  }
  return nullptr;
}

const char* MinExpand(SMatchState* pMatch, const char* s, const char* p, const char* pClassEnd)
{
  for (;;)
  {
    if (const char* pResult = Match(pMatch, s, pClassEnd + 1))
      return pResult;
    if (!SingleMatch(pMatch, s, p, pClassEnd))
      return nullptr;
    ++s;
  }
}

const char* StartCapture(SMatchState* pMatch, const char* s, const char* p, ptrdiff_t nWhat)
{
  const int nLevel = pMatch->nLevel;
  if (nLevel >= MAX_CAPTURES)
    luaL_error(pMatch->pState, "too many captures");
  pMatch->aCaptures[nLevel].pInit = s;
  pMatch->aCaptures[nLevel].nLength = nWhat;
  pMatch->nLevel = nLevel + 1;
  const char* pResult = Match(pMatch, s, p);
  if (pResult == nullptr)
    --pMatch->nLevel;
  return pResult;
}

const char* EndCapture(SMatchState* pMatch, const char* s, const char* p)
{
  const int nLevel = CaptureToClose(pMatch);
  pMatch->aCaptures[nLevel].nLength = s - pMatch->aCaptures[nLevel].pInit;
  const char* pResult = Match(pMatch, s, p);
  if (pResult == nullptr)
    pMatch->aCaptures[nLevel].nLength = CAPTURE_UNFINISHED;
  return pResult;
}

const char* MatchCapture(SMatchState* pMatch, const char* s, int nLevel)
{
  nLevel = CheckCapture(pMatch, nLevel);
  const size_t nLength = static_cast<size_t>(pMatch->aCaptures[nLevel].nLength);
  Step(pMatch, static_cast<uint32_t>(nLength / BYTES_PER_STEP));
  if (static_cast<size_t>(pMatch->pSubjectEnd - s) >= nLength &&
      memcmp(pMatch->aCaptures[nLevel].pInit, s, nLength) == 0)
    return s + nLength;
  return nullptr;
}

// The library's matcher, step for step; the loops that stand for tail calls
// are gotos there and a loop here.
const char* Match(SMatchState* pMatch, const char* s, const char* p)
{
  if (pMatch->nDepth-- == 0)
    luaL_error(pMatch->pState, "pattern too complex");
  for (;;)
  {
    Step(pMatch);
    if (p == pMatch->pPatternEnd)
      break;
    bool bDefault = false;
    switch (*p)
    {
    case '(':
      if (PatternAt(pMatch, p + 1) == ')')
        s = StartCapture(pMatch, s, p + 2, CAPTURE_POSITION);
      else
        s = StartCapture(pMatch, s, p + 1, CAPTURE_UNFINISHED);
      break;
    case ')':
      s = EndCapture(pMatch, s, p + 1);
      break;
    case '$':
      if (p + 1 != pMatch->pPatternEnd)
      {
        bDefault = true;
        break;
      }
      s = s == pMatch->pSubjectEnd ? s : nullptr;
      break;
    case PATTERN_ESCAPE:
      switch (PatternAt(pMatch, p + 1))
      {
      case 'b':
        s = MatchBalance(pMatch, s, p + 2);
        if (s != nullptr)
        {
          p += 4;
          continue;
        }
        break;
      case 'f':
      {
        p += 2;
        if (PatternAt(pMatch, p) != '[')
          luaL_error(pMatch->pState, "missing '[' after '%%f' in pattern");
        const char* pClassEnd = ClassEnd(pMatch, p);
        const int nPrevious = s == pMatch->pSubject ? 0 : Byte(*(s - 1));
        if (!MatchBracketClass(nPrevious, p, pClassEnd - 1) &&
            MatchBracketClass(SubjectAt(pMatch, s), p, pClassEnd - 1))
        {
          p = pClassEnd;
          continue;
        }
        s = nullptr;
        break;
      }
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        s = MatchCapture(pMatch, s, Byte(*(p + 1)));
        if (s != nullptr)
        {
          p += 2;
          continue;
        }
        break;
      default:
        bDefault = true;
        break;
      }
      break;
    default:
      bDefault = true;
      break;
    }
    if (!bDefault)
      break;

    // A single-character class and its optional suffix.
    const char* pClassEnd = ClassEnd(pMatch, p);
    const char cSuffix = PatternAt(pMatch, pClassEnd);
    if (!SingleMatch(pMatch, s, p, pClassEnd))
    {
      if (cSuffix == '*' || cSuffix == '?' || cSuffix == '-')
      {
        p = pClassEnd + 1;
        continue;
      }
      s = nullptr;
      break;
    }
    if (cSuffix == '?')
    {
      if (const char* pResult = Match(pMatch, s + 1, pClassEnd + 1))
      {
        s = pResult;
        break;
      }
      p = pClassEnd + 1;
      continue;
    }
    if (cSuffix == '+')
    {
      s = MaxExpand(pMatch, s + 1, p, pClassEnd);
      break;
    }
    if (cSuffix == '*')
    {
      s = MaxExpand(pMatch, s, p, pClassEnd);
      break;
    }
    if (cSuffix == '-')
    {
      s = MinExpand(pMatch, s, p, pClassEnd);
      break;
    }
    ++s;
    p = pClassEnd;
  }
  ++pMatch->nDepth;
  return s;
}

void PushOneCapture(SMatchState* pMatch, int i, const char* s, const char* e)
{
  if (i >= pMatch->nLevel)
  {
    if (i != 0)
      luaL_error(pMatch->pState, "invalid capture index");
    lua_pushlstring(pMatch->pState, s, static_cast<size_t>(e - s));
    return;
  }
  const ptrdiff_t nLength = pMatch->aCaptures[i].nLength;
  if (nLength == CAPTURE_UNFINISHED)
    luaL_error(pMatch->pState, "unfinished capture");
  if (nLength == CAPTURE_POSITION)
    lua_pushinteger(pMatch->pState, pMatch->aCaptures[i].pInit - pMatch->pSubject + 1);
  else
    lua_pushlstring(pMatch->pState, pMatch->aCaptures[i].pInit, static_cast<size_t>(nLength));
}

int PushCaptures(SMatchState* pMatch, const char* s, const char* e)
{
  const int nLevels = (pMatch->nLevel == 0 && s) ? 1 : pMatch->nLevel;
  luaL_checkstack(pMatch->pState, nLevels, "too many captures");
  for (int i = 0; i < nLevels; ++i)
    PushOneCapture(pMatch, i, s, e);
  return nLevels;
}

bool HasNoSpecials(const char* p, size_t nLength)
{
  for (size_t i = 0; i < nLength; ++i)
    if (p[i] != '\0' && strchr(PATTERN_SPECIALS, p[i]) != nullptr)
      return false;
  return true;
}

// A relative string position made absolute (the library's posrelat).
size_t AbsolutePosition(lua_Integer nPosition, size_t nLength)
{
  if (nPosition >= 0)
    return static_cast<size_t>(nPosition);
  if (0u - static_cast<size_t>(nPosition) > nLength)
    return 0;
  return nLength - (0u - static_cast<size_t>(nPosition)) + 1;
}

// A plain search, paid by the bytes it compares.
const char* FindPlain(SMatchState* pMatch, const char* s, size_t nSubject, const char* p, size_t nPattern)
{
  if (nPattern == 0)
    return s;
  if (nPattern > nSubject)
    return nullptr;
  const char* pLast = s + (nSubject - nPattern);
  const uint32_t nStepsPerTry = static_cast<uint32_t>(nPattern / BYTES_PER_STEP) + 1;
  while (s <= pLast)
  {
    const char* pFirst =
        static_cast<const char*>(memchr(s, *p, static_cast<size_t>(pLast - s) + 1));
    if (pFirst == nullptr)
      return nullptr;
    Step(pMatch, nStepsPerTry);
    if (memcmp(pFirst + 1, p + 1, nPattern - 1) == 0)
      return pFirst;
    s = pFirst + 1;
  }
  return nullptr;
}

int FindOrMatch(lua_State* pState, bool bFind)
{
  size_t nSubject = 0;
  size_t nPattern = 0;
  const char* pSubject = luaL_checklstring(pState, 1, &nSubject);
  const char* pPattern = luaL_checklstring(pState, 2, &nPattern);
  size_t nInit = AbsolutePosition(luaL_optinteger(pState, 3, 1), nSubject);
  if (nInit < 1)
    nInit = 1;
  else if (nInit > nSubject + 1)
  {
    lua_pushnil(pState);
    return 1;
  }
  SMatchState State;
  if (bFind && (lua_toboolean(pState, 4) || HasNoSpecials(pPattern, nPattern)))
  {
    StartMatch(&State, pState, pSubject, nSubject, pPattern, nPattern);
    const char* pFound = FindPlain(&State, pSubject + nInit - 1, nSubject - nInit + 1, pPattern, nPattern);
    PayRemainingSteps(&State);
    if (pFound != nullptr)
    {
      lua_pushinteger(pState, pFound - pSubject + 1);
      lua_pushinteger(pState, static_cast<lua_Integer>(pFound - pSubject + nPattern));
      return 2;
    }
    lua_pushnil(pState);
    return 1;
  }
  const bool bAnchor = nPattern > 0 && *pPattern == '^';
  if (bAnchor)
  {
    ++pPattern;
    --nPattern;
  }
  StartMatch(&State, pState, pSubject, nSubject, pPattern, nPattern);
  const char* s = pSubject + nInit - 1;
  do
  {
    State.nLevel = 0;
    if (const char* pEnd = Match(&State, s, pPattern))
    {
      PayRemainingSteps(&State);
      if (bFind)
      {
        lua_pushinteger(pState, s - pSubject + 1);
        lua_pushinteger(pState, pEnd - pSubject);
        return PushCaptures(&State, nullptr, nullptr) + 2;
      }
      return PushCaptures(&State, s, pEnd);
    }
  } while (s++ < State.pSubjectEnd && !bAnchor);
  PayRemainingSteps(&State);
  lua_pushnil(pState);
  return 1;
}

int StringFind(lua_State* pState)
{
  return FindOrMatch(pState, true);
}

int StringMatch(lua_State* pState)
{
  return FindOrMatch(pState, false);
}

// The iterator of gmatch: upvalues subject, pattern and the next start.
int GmatchNext(lua_State* pState)
{
  size_t nSubject = 0;
  size_t nPattern = 0;
  const char* pSubject = lua_tolstring(pState, lua_upvalueindex(1), &nSubject);
  const char* pPattern = lua_tolstring(pState, lua_upvalueindex(2), &nPattern);
  const lua_Integer nStart = lua_tointeger(pState, lua_upvalueindex(3));
  if (pSubject == nullptr || pPattern == nullptr || nStart < 0 || static_cast<size_t>(nStart) > nSubject)
    return 0;
  SMatchState State;
  StartMatch(&State, pState, pSubject, nSubject, pPattern, nPattern);
  for (const char* s = pSubject + nStart; s <= State.pSubjectEnd; ++s)
  {
    State.nLevel = 0;
    if (const char* pEnd = Match(&State, s, pPattern))
    {
      PayRemainingSteps(&State);
      lua_Integer nNext = pEnd - pSubject;
      if (pEnd == s)
        ++nNext; // an empty match: go at least one position on
      lua_pushinteger(pState, nNext);
      lua_replace(pState, lua_upvalueindex(3));
      return PushCaptures(&State, s, pEnd);
    }
  }
  PayRemainingSteps(&State);
  return 0;
}

int StringGmatch(lua_State* pState)
{
  luaL_checkstring(pState, 1);
  luaL_checkstring(pState, 2);
  lua_settop(pState, 2);
  lua_pushinteger(pState, 0);
  lua_pushcclosure(pState, &GmatchNext, 3);
  return 1;
}

void AddReplacementString(SMatchState* pMatch, luaL_Buffer* pBuffer, const char* s, const char* e)
{
  lua_State* pState = pMatch->pState;
  size_t nLength = 0;
  const char* pText = lua_tolstring(pState, 3, &nLength);
  for (size_t i = 0; i < nLength; ++i)
  {
    if (pText[i] != PATTERN_ESCAPE)
    {
      luaL_addchar(pBuffer, pText[i]);
      continue;
    }
    ++i;
    const char c = i < nLength ? pText[i] : '\0';
    if (!isdigit(Byte(c)))
    {
      if (c != PATTERN_ESCAPE)
        luaL_error(pState, "invalid use of '%c' in replacement string", PATTERN_ESCAPE);
      luaL_addchar(pBuffer, c);
    }
    else if (c == '0')
    {
      luaL_addlstring(pBuffer, s, static_cast<size_t>(e - s));
    }
    else
    {
      PushOneCapture(pMatch, c - '1', s, e);
      luaL_addvalue(pBuffer);
    }
  }
}

void AddReplacement(SMatchState* pMatch, luaL_Buffer* pBuffer, const char* s, const char* e, int nType)
{
  lua_State* pState = pMatch->pState;
  switch (nType)
  {
  case LUA_TFUNCTION:
  {
    lua_pushvalue(pState, 3);
    const int nArgs = PushCaptures(pMatch, s, e);
    lua_call(pState, nArgs, 1);
    break;
  }
  case LUA_TTABLE:
    PushOneCapture(pMatch, 0, s, e);
    lua_gettable(pState, 3);
    break;
  default:
    AddReplacementString(pMatch, pBuffer, s, e);
    return;
  }
  if (!lua_toboolean(pState, -1))
  {
    lua_pop(pState, 1);
    lua_pushlstring(pState, s, static_cast<size_t>(e - s));
  }
  else if (!lua_isstring(pState, -1))
  {
    luaL_error(pState, "invalid replacement value (a %s)", luaL_typename(pState, -1));
  }
  luaL_addvalue(pBuffer);
}

int StringGsub(lua_State* pState)
{
  size_t nSubject = 0;
  size_t nPattern = 0;
  const char* pSubject = luaL_checklstring(pState, 1, &nSubject);
  const char* pPattern = luaL_checklstring(pState, 2, &nPattern);
  const int nType = lua_type(pState, 3);
  const size_t nMaxReplacements = static_cast<size_t>(luaL_optinteger(pState, 4, static_cast<lua_Integer>(nSubject + 1)));
  luaL_argcheck(pState,
                nType == LUA_TNUMBER || nType == LUA_TSTRING || nType == LUA_TFUNCTION || nType == LUA_TTABLE, 3,
                "string/function/table expected");
  luaL_Buffer Buffer;
  luaL_buffinit(pState, &Buffer);
  const bool bAnchor = nPattern > 0 && *pPattern == '^';
  if (bAnchor)
  {
    ++pPattern;
    --nPattern;
  }
  SMatchState State;
  StartMatch(&State, pState, pSubject, nSubject, pPattern, nPattern);
  const char* s = pSubject;
  size_t nReplacements = 0;
  while (nReplacements < nMaxReplacements)
  {
    State.nLevel = 0;
    const char* pEnd = Match(&State, s, pPattern);
    if (pEnd != nullptr)
    {
      ++nReplacements;
      AddReplacement(&State, &Buffer, s, pEnd, nType);
    }
    if (pEnd != nullptr && pEnd > s)
      s = pEnd;
    else if (s < State.pSubjectEnd)
      luaL_addchar(&Buffer, *s++);
    else
      break;
    if (bAnchor)
      break;
  }
  PayRemainingSteps(&State);
  luaL_addlstring(&Buffer, s, static_cast<size_t>(State.pSubjectEnd - s));
  luaL_pushresult(&Buffer);
  lua_pushinteger(pState, static_cast<lua_Integer>(nReplacements));
  return 2;
}

int StringRep(lua_State* pState)
{
  size_t nLength = 0;
  size_t nSeparator = 0;
  const char* pText = luaL_checklstring(pState, 1, &nLength);
  const int nCount = luaL_checkint(pState, 2);
  const char* pSeparator = luaL_optlstring(pState, 3, "", &nSeparator);
  if (nCount <= 0 || nLength + nSeparator == 0)
  {
    lua_pushliteral(pState, "");
    return 1;
  }
  const size_t nPiece = nLength + nSeparator;
  const size_t nMaxSize = ~size_t(0) / 2; // what a Lua string may hold, with room
  if (nPiece < nLength || nPiece >= nMaxSize / static_cast<size_t>(nCount))
    return luaL_error(pState, "resulting string too large");
  const size_t nTotal = static_cast<size_t>(nCount) * nLength + static_cast<size_t>(nCount - 1) * nSeparator;
  luaL_Buffer Buffer;
  char* pResult = luaL_buffinitsize(pState, &Buffer, nTotal);
  // The first piece with its separator, then the result doubled in place.
  memcpy(pResult, pText, nLength);
  size_t nDone = nLength;
  if (nCount > 1)
  {
    memcpy(pResult + nDone, pSeparator, nSeparator);
    nDone += nSeparator;
  }
  while (nDone < nTotal)
  {
    const size_t nCopy = nDone < nTotal - nDone ? nDone : nTotal - nDone;
    memcpy(pResult + nDone, pResult, nCopy);
    nDone += nCopy;
  }
  luaL_pushresultsize(&Buffer, nTotal);
  return 1;
}

} // namespace

void InstallBoundedStringLibrary(lua_State* pState)
{
  lua_getglobal(pState, LUA_STRLIBNAME);
  if (lua_istable(pState, -1))
  {
    static const luaL_Reg s_aFunctions[] = {
        {"find", &StringFind},
        {"match", &StringMatch},
        {"gmatch", &StringGmatch},
        {"gsub", &StringGsub},
        {"rep", &StringRep},
    };
    for (const luaL_Reg& Function : s_aFunctions)
    {
      lua_pushcfunction(pState, Function.func);
      lua_setfield(pState, -2, Function.name);
    }
  }
  lua_pop(pState, 1);
}
