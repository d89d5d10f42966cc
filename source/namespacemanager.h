#pragma once
// Namespaced ids: how script and saves name events and operations by text.
//
// An id written as a namespace name, a point and a number ("spain.12") stands
// for (namespace index + 10) * 100,000 + number, where the index is the
// namespace's place in CNamespaceManager's list. Namespaces compare without
// regard to case, so "Spain.12" is the same id.
//
//   CNamespaceManager::AddNamespace("spain");   // index 0
//   ParseNamespacedId("spain.12");              // 1,000,012
//   ParseNamespacedId("spain.100000");          // -1: the number must fit
//
// The number must lie in 0 .. 99,999, so that no id reaches into the range of
// the next namespace, and the id is formed in 64 bits; an id beyond the 32-bit
// range, an unknown namespace or a text without a point gives -1.
//
// ReadNamespacedId reads such an id from script or save text as any of three
// forms: a plain number, a CID block, or a namespaced text. The callers differ
// in the id type they read and in small rules (SNamespacedIdRules): an
// operation must not be negative and logs a wrong block type as an engine
// error; an event may be negative and logs it on the game's "Error" category.
//
// The namespace list is filled while the data that declares namespaces is
// loaded, on one thread; lookups only read it.

#include "karvanelib/id.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;

class CNamespaceManager
{
public:
  CNamespaceManager() = delete;

  // The index of the name, appended when no namespace of that name (case
  // ignored) exists yet.
  static int32_t AddNamespace(const CString& sName);
  // The index of the name (case ignored), -1 when there is none.
  static int32_t FindNamespace(const CString& sName);
  static int32_t GetNumNamespaces();
  // The name at the index as it was added; empty outside the list.
  static CString GetName(int32_t nIndex);
  // Forgets every namespace (a new set of data is loaded).
  static void Clear();

  // FNV-1 over the bytes with bit 5 cleared, so ASCII letters hash without
  // regard to case: multiply by the prime, then exclusive-or.
  static uint32_t HashName(const CString& sName);
};

// The first number of the first namespace's range, and the size of a range.
constexpr int64_t NAMESPACED_ID_BASE = 1000000;
constexpr int64_t NAMESPACED_ID_RANGE = 100000;

// The id of "namespace.number", or -1 (see the header comment).
int32_t ParseNamespacedId(const CString& sText);
// The other way: "namespace.number" of an id in a known namespace's range;
// the decimal number of any other id. ParseNamespacedId of the text of an id
// in a namespace's range gives the id again.
CString FormatNamespacedId(int32_t nId);

struct SNamespacedIdRules
{
  int32_t nIdType;       // the CID type of the ids read
  int32_t nMaxNumber;    // a plain number above it is malformed
  bool bAllowNegative;   // a negative plain number is an id, not malformed
  int32_t nLogCategory;  // where a block of another id type is logged
};

// Operations in saved event targets: type 72, 0 .. 999,999, engine error log.
extern const SNamespacedIdRules OPERATION_ID_RULES;
// Events in delayed events and commands: type 50, up to 999,999, negative
// numbers kept, the game's "Error" log.
extern const SNamespacedIdRules EVENT_ID_RULES;

// Reads the reader's current value as an id of the rules' type:
//   - a plain number in range gives {type, number}; out of range the value
//     is reported malformed and Id is left alone;
//   - a block is read as a CID block (ReadCID); a block of another type
//     reports "Unexpected Type", logs "Unexpected ID type. Got: <type>and
//     expected: <type>" and keeps the id read;
//   - any other value is a word, parsed with ParseNamespacedId; -1 is
//     reported malformed and leaves Id alone.
// False when the value was malformed.
bool ReadNamespacedId(CID& Id, CReader& Reader, const SNamespacedIdRules& Rules);
