#pragma once
// Commands: every change of game state, whoever asks for it (a player, the
// AI, the network layer, the session), is a CCommand.
//
// A concrete command derives as T > CCommandHelper<T> > CCommand, names its
// token id in T::COMMAND_TOKEN, and registers its creator from a static
// initialiser in its source file:
//
//   class CSetSpeed : public CCommandHelper<CSetSpeed>
//   {
//   public:
//     static constexpr int32_t COMMAND_TOKEN = _setspeed_;
//     ...   // IsValid, Execute, WriteData, ReadData
//   };
//   KARVANE_REGISTER_COMMAND(CSetSpeed);
//
// A header that should not pull in the token table declares the id
// `static const int32_t COMMAND_TOKEN;` and defines it in the source.
//
// Token ids: engine commands 0 to 999 (table index = token), game commands
// 10000 to 19999 (index = token - 9000). Registering a token outside both
// ranges, or one already registered, is reported.
//
// Life of a command: made by its poster (or read from bytes on a receiving
// machine), checked with IsValid, posted to the session, which stamps it
// with the sending machine and the tick, owns it from then on, carries it to
// every machine and executes it at its tick (session.h).
//
// Wire form: the binary token stream (binarylexer.h) of
//   <token>={ default_state={ tickstamp=.. istargetasynchronous=.. identity=..
//             sender=.. original_id=.. } object={ <the command's own data> } }
// WriteCommand writes it, CreateCommandFromBlob reads it. Bytes from the
// network are untrusted: an unknown token, a cut or malformed stream and
// members that do not read are each told apart by ECommandBlobResult, and
// nothing reads outside the bytes given.
//
// The command's own data is read and written with the dereference lock
// (savegamehelper.h) set: references in it may name objects that do not
// exist on this machine yet.
//
// Commands are made, posted and executed on the main thread.

#include "qor_parser/persistent.h"

#include "qor_core/text.h"

#include <cstdint>

class CBlob;
class CReader;
class CWriter;

// The recipient address of a command that is not targeted.
constexpr int32_t KARVANE_HOST = 0;
constexpr int32_t KARVANE_MAX_COMMAND = 1000;
constexpr int32_t KARVA_GAME_TOKEN_SPACING = 10000;
constexpr int32_t GAME_MAX_COMMAND = 10000;
constexpr int32_t COMMAND_TABLE_SIZE = KARVANE_MAX_COMMAND + GAME_MAX_COMMAND;
// The tick of a command that was never posted.
constexpr uint16_t COMMAND_TICK_UNSTAMPED = 65535;
// The highest tick a command is stamped with.
constexpr int32_t COMMAND_TICK_MAX = 32767;

class CCommand;
using CCommandCreator = CCommand* (*)();

class CCommand : public CPersistent
{
public:
  CCommand() = default;
  // The copy every Clone makes: never kept, never AI-posted and addressed to
  // KARVANE_HOST; sender, port, tick, flags and numbers are copied.
  CCommand(const CCommand& Other);
  CCommand& operator=(const CCommand&) = delete;
  ~CCommand() override;

  // "default_state" (the session data), then "object" (WriteData).
  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // Reasons given to players begin with "#~ ".
  virtual bool IsValid(CString* pReason = nullptr) const = 0;
  virtual void Execute() = 0;
  virtual int32_t GetCommandToken() const = 0;
  // Posted even when the session accepts no game commands, executed during a
  // hot join, and kept (cloned) by the session once executed.
  virtual bool IsAlwaysSent() const { return false; }
  virtual CCommand* Clone() const = 0;
  // Called by the host just before it forwards the command to everybody.
  virtual void OnPosted() {}
  // Executed during a hot join.
  virtual bool IsHotJoinCommand() const { return false; }
  // Posted even when the session accepts no game commands.
  virtual bool IsSessionCommand() const { return false; }
  virtual CString GetDescription() const { return CString(); }
  virtual int32_t GetRecipientAdress() const { return _nRecipientAddress; }
  virtual uint16_t GetRecipientPort() const { return _nRecipientPort; }
  virtual void SetRecipientPort(uint16_t nPort) { _nRecipientPort = nPort; }
  virtual void SetRecipientAdress(int32_t nAddress) { _nRecipientAddress = nAddress; }
  // The command's own members, inside the "object" block.
  virtual void WriteData(CWriter& Writer) = 0;
  // One member of the own data, the statement's key token given; keys the
  // class does not know go to CPersistent::ReadMember (an unexpected token).
  virtual void ReadData(CReader& Reader, int32_t nToken) = 0;

  bool IsFromHost() const { return _nSender == 1; }

  bool IsKept() const { return _bKept; }
  void SetKept(bool bKept) { _bKept = bKept; }
  bool IsAIPosted() const { return _bAI; }
  void SetAIPosted(bool bAI) { _bAI = bAI; }
  int32_t GetSender() const { return _nSender; }
  void SetSender(int32_t nSender) { _nSender = nSender; }
  uint16_t GetTick() const { return _nTick; }
  void SetTick(uint16_t nTick) { _nTick = nTick; }
  bool IsAsynchronous() const { return _bAsynchronous; }
  void SetAsynchronous(bool bAsynchronous) { _bAsynchronous = bAsynchronous; }
  uint32_t GetIdentity() const { return _nIdentity; }
  void SetIdentity(uint32_t nIdentity) { _nIdentity = nIdentity; }
  uint32_t GetFirstId() const { return _nFirstId; }
  void SetFirstId(uint32_t nFirstId) { _nFirstId = nFirstId; }

private:
  bool _bKept = false;
  bool _bAI = false;
  int32_t _nSender = -1;
  int32_t _nRecipientAddress = KARVANE_HOST;
  uint16_t _nRecipientPort = 0;
  uint16_t _nTick = COMMAND_TICK_UNSTAMPED;
  bool _bAsynchronous = false;
  uint8_t _nSpare = 0;
  uint32_t _nIdentity = 0;
  uint32_t _nFirstId = 0;
};

// The session data that travels with every command; only used while a
// command is read or written.
struct SInternalData : public CPersistent
{
  void ReadMember(CReader& Reader, int32_t nToken) override;
  void WriteMembers(CWriter& Writer) override;

  int32_t _nSender = -1;
  uint16_t _nTick = COMMAND_TICK_UNSTAMPED;
  bool _bAsynchronous = false;
  uint32_t _nIdentity = 0;
  uint32_t _nFirstId = 0;
};

template <typename T>
class CCommandHelper : public CCommand
{
public:
  int32_t GetCommandToken() const override { return T::COMMAND_TOKEN; }
  CCommand* Clone() const override { return new T(static_cast<const T&>(*this)); }
  static CCommand* Create() { return new T(); }
};

// The table index, or -1 when the token lies outside both ranges (reported,
// nothing stored). A token registered twice is reported and the second
// creator kept.
int32_t RegisterCommand(int32_t nToken, CCommandCreator pCreator);
// A new command, or null (logged and reported) when none is registered.
CCommand* CreateCommandByToken(int32_t nToken);
// The creator registered for the token, or null; reports nothing.
CCommandCreator FindCommandCreator(int32_t nToken);

// One static initialiser per command class, in the class's source file; the
// class is named unqualified (the name makes the registration's variable, so
// that unity builds can merge files).
#define KARVANE_REGISTER_COMMAND(TClass)                                                                       \
  static const int32_t s_nCommandIndex_##TClass = RegisterCommand(TClass::COMMAND_TOKEN, &CCommandHelper<TClass>::Create)

enum ECommandBlobResult : int32_t
{
  COMMAND_BLOB_OK = 0,
  // No statement "<token>={" at the start (an empty or cut packet, a bad
  // record).
  COMMAND_BLOB_MALFORMED,
  // The token has no creator.
  COMMAND_BLOB_UNKNOWN_COMMAND,
  // The command was made, but its members did not read cleanly (a cut or
  // bad record inside, an unknown member, a value that does not convert,
  // bytes after the command).
  COMMAND_BLOB_MEMBER_ERROR,
};

const char* GetCommandBlobResultText(ECommandBlobResult eResult);

// Reads one command in the wire form. Null for COMMAND_BLOB_MALFORMED
// ("Error creating command" is reported) and COMMAND_BLOB_UNKNOWN_COMMAND
// (reported as "Couldn't find command", then "c"). With
// COMMAND_BLOB_MEMBER_ERROR the command is still given, as far as it was
// read: the caller decides (the session refuses it). The caller owns the
// command.
CCommand* CreateCommandFromBlob(const void* pData, int32_t nSize, ECommandBlobResult* pResult = nullptr);
// Appends the command's wire form to the blob. False when the binary
// writer refused a value.
bool WriteCommand(CCommand& Command, CBlob& Blob);
// The token's name for logs; the number when the token has no text.
CString GetCommandTokenText(int32_t nToken);
