#include "karvanelib/order.h"

#include "karvanelib/id.h"
#include "karvanelib/savegamehelper.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "qor_parser/script_fixture.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A game-range id without a keyword row, so no real command can claim it.
constexpr int32_t TEST_ORDER_TOKEN = 19998;
// Another id without a row that nothing registers.
constexpr int32_t UNREGISTERED_TOKEN = 19997;
// An id past the command table without any text: the dynamic tokens other
// tests of this executable add count up from 20000 and never reach it.
constexpr int32_t TEXTLESS_TOKEN = 1000000;

class CTestOrder : public CCommandHelper<CTestOrder>
{
public:
  static constexpr int32_t COMMAND_TOKEN = TEST_ORDER_TOKEN;

  bool IsValid(CString* pReason) const override
  {
    if (_nAmount > 0)
      return true;
    if (pReason != nullptr)
      *pReason = "#~ The amount must be positive.";
    return false;
  }
  void Execute() override { ++_nExecuted; }
  void WriteData(CWriter& Writer) override
  {
    _bLockSeenWriting = CRefUtils::IsDereferenceLock();
    Writer.WriteInt(_amount_, _nAmount);
    Writer.WriteString(_name_, _sName);
    WriteKeyCID(Writer, _target_, _Target);
  }
  void ReadData(CReader& Reader, int32_t nToken) override
  {
    _bLockSeenReading = CRefUtils::IsDereferenceLock();
    switch (nToken)
    {
    case _amount_:
      Reader.ReadInt(_nAmount);
      break;
    case _name_:
      Reader.ReadString(_sName);
      break;
    case _target_:
      ReadCID(Reader, _Target);
      break;
    default:
      CPersistent::ReadMember(Reader, nToken);
      break;
    }
  }

  int32_t _nAmount = 0;
  CString _sName;
  CID _Target;
  int32_t _nExecuted = 0;
  bool _bLockSeenWriting = false;
  bool _bLockSeenReading = false;
};
KARVANE_REGISTER_COMMAND(CTestOrder);

CCommand* MakeNothing()
{
  return nullptr;
}

CTestOrder MakeOrder()
{
  CTestOrder Order;
  Order._nAmount = 25;
  Order._sName = "Alpha \"1\"";
  Order._Target = CID(4713, 12);
  Order.SetSender(3);
  Order.SetTick(40);
  Order.SetAsynchronous(true);
  Order.SetIdentity(77);
  Order.SetFirstId(5);
  return Order;
}

std::vector<char> Bytes(const CBlob& Blob)
{
  const char* p = reinterpret_cast<const char*>(Blob.GetData());
  return std::vector<char>(p, p + Blob.GetSize());
}

std::vector<char> WireBytes(CCommand& Command)
{
  CBlob Blob;
  REQUIRE(WriteCommand(Command, Blob));
  return Bytes(Blob);
}

// A binary stream written by hand, for packets a well-behaved writer would
// not make.
template <typename TFunc>
std::vector<char> HandWritten(TFunc&& Write)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Write(Writer);
  }
  return Bytes(Blob);
}

void WriteInternal(CWriter& Writer)
{
  SInternalData Data;
  Data._nSender = 2;
  Data._nTick = 1;
  Writer.WriteObject(_default_state_, Data);
}

// Read from an exact-size heap copy, so that the address sanitizer sees any
// read past the end.
std::unique_ptr<CCommand> Read(const std::vector<char>& aBytes, ECommandBlobResult& eResult)
{
  std::unique_ptr<char[]> pCopy(new char[aBytes.size() + 1]);
  if (!aBytes.empty())
    std::memcpy(pCopy.get(), aBytes.data(), aBytes.size());
  return std::unique_ptr<CCommand>(
      CreateCommandFromBlob(aBytes.empty() ? nullptr : pCopy.get(), static_cast<int32_t>(aBytes.size()), &eResult));
}
} // namespace

TEST_CASE("Command tokens map onto the creator table by range", "[order]")
{
  CAssertCapture Capture;
  CHECK(RegisterCommand(999, &MakeNothing) == 999);
  CHECK(RegisterCommand(10000, &MakeNothing) == 1000);
  CHECK(RegisterCommand(19999, &MakeNothing) == 10999);
  CHECK(FindCommandCreator(999) == &MakeNothing);
  CHECK(Capture.Count() == 0);

  CHECK(RegisterCommand(1000, &MakeNothing) == -1);
  CHECK(Capture.Count("nToken < KARVANE_MAX_COMMAND") == 1);
  CHECK(RegisterCommand(20000, &MakeNothing) == -1);
  CHECK(Capture.Count("nToken - KARVA_GAME_TOKEN_SPACING < GAME_MAX_COMMAND") == 1);
  CHECK(RegisterCommand(-5, &MakeNothing) == -1);
  CHECK(Capture.Count("nToken >= 0") == 1);
  CHECK(FindCommandCreator(1000) == nullptr);
  CHECK(FindCommandCreator(20000) == nullptr);
  CHECK(FindCommandCreator(-5) == nullptr);
}

TEST_CASE("Registering a token twice is reported and keeps the second creator", "[order]")
{
  CAssertCapture Capture;
  RegisterCommand(998, &MakeNothing);
  RegisterCommand(998, &CCommandHelper<CTestOrder>::Create);
  CHECK(Capture.Count("gCommandFuncs[ nIndex ] == 0") == 1);
  std::unique_ptr<CCommand> pCommand(CreateCommandByToken(998));
  CHECK(dynamic_cast<CTestOrder*>(pCommand.get()) != nullptr);
}

TEST_CASE("Creating by an unknown token logs and reports", "[order]")
{
  NScriptTest::SLogRecorder Log;
  CAssertCapture Capture;
  CHECK(CreateCommandByToken(TEXTLESS_TOKEN) == nullptr);
  CHECK(CreateCommandByToken(UNREGISTERED_TOKEN) == nullptr);
  CHECK(Capture.Count("!\"Couldn't find command\"") == 2);
  const std::vector<std::string> aLines = Log.Lines();
  REQUIRE(aLines.size() == 2);
  CHECK(aLines[0] == "Couldn't find command 1000000\n");
  CHECK(aLines[1] == "Couldn't find command " + GetCommandTokenText(UNREGISTERED_TOKEN).GetStdString() + "\n");
}

TEST_CASE("A registered command is created by its token", "[order]")
{
  std::unique_ptr<CCommand> pCommand(CreateCommandByToken(TEST_ORDER_TOKEN));
  REQUIRE(pCommand != nullptr);
  CHECK(pCommand->GetCommandToken() == TEST_ORDER_TOKEN);
  CHECK(pCommand->GetSender() == -1);
  CHECK(pCommand->GetTick() == COMMAND_TICK_UNSTAMPED);
  CHECK(pCommand->GetRecipientAdress() == KARVANE_HOST);
  CHECK(pCommand->GetIdentity() == 0);
}

TEST_CASE("A command survives its wire form", "[order]")
{
  CTestOrder Order = MakeOrder();
  const std::vector<char> aBytes = WireBytes(Order);
  CHECK(Order._bLockSeenWriting);
  CHECK_FALSE(CRefUtils::IsDereferenceLock());

  ECommandBlobResult eResult = COMMAND_BLOB_MALFORMED;
  std::unique_ptr<CCommand> pRead = Read(aBytes, eResult);
  CHECK(eResult == COMMAND_BLOB_OK);
  auto* pOrder = dynamic_cast<CTestOrder*>(pRead.get());
  REQUIRE(pOrder != nullptr);
  CHECK(pOrder->_nAmount == 25);
  CHECK(pOrder->_sName == "Alpha \"1\"");
  CHECK(pOrder->_Target == CID(4713, 12));
  CHECK(pOrder->GetSender() == 3);
  CHECK(pOrder->GetTick() == 40);
  CHECK(pOrder->IsAsynchronous());
  CHECK(pOrder->GetIdentity() == 77);
  CHECK(pOrder->GetFirstId() == 5);
  CHECK(pOrder->_bLockSeenReading);
  CHECK_FALSE(CRefUtils::IsDereferenceLock());
}

TEST_CASE("The session data is written in its fixed key order", "[order]")
{
  CTestOrder Order = MakeOrder();
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Writer.WriteObject(TEST_ORDER_TOKEN, Order);
  }
  const std::string sText = BytesOf(Blob);
  const char* const aKeys[] = {"default_state", "tickstamp=40", "istargetasynchronous=yes", "identity=77",
                               "sender=3",      "original_id=5", "object",                  "amount=25"};
  size_t nAt = 0;
  for (const char* pszKey : aKeys)
  {
    const size_t nFound = sText.find(pszKey, nAt);
    CHECK(nFound != std::string::npos);
    nAt = nFound == std::string::npos ? nAt : nFound;
  }
}

TEST_CASE("Validity gives a reason for players", "[order]")
{
  CTestOrder Order;
  CString sReason;
  CHECK_FALSE(Order.IsValid(&sReason));
  CHECK(sReason == "#~ The amount must be positive.");
  CHECK_FALSE(Order.IsValid(nullptr));
  Order._nAmount = 1;
  CHECK(Order.IsValid(&sReason));
}

TEST_CASE("A clone is never kept or AI-posted and goes to the host", "[order]")
{
  CTestOrder Order = MakeOrder();
  Order.SetKept(true);
  Order.SetAIPosted(true);
  Order.SetRecipientAdress(1234);
  Order.SetRecipientPort(8080);
  std::unique_ptr<CCommand> pClone(Order.Clone());
  auto* pCopy = dynamic_cast<CTestOrder*>(pClone.get());
  REQUIRE(pCopy != nullptr);
  CHECK_FALSE(pCopy->IsKept());
  CHECK_FALSE(pCopy->IsAIPosted());
  CHECK(pCopy->GetRecipientAdress() == KARVANE_HOST);
  CHECK(pCopy->GetRecipientPort() == 8080);
  CHECK(pCopy->GetTick() == 40);
  CHECK(pCopy->GetIdentity() == 77);
  CHECK(pCopy->GetSender() == 3);
  CHECK(pCopy->_nAmount == 25);
}

TEST_CASE("Malformed command bytes are refused, never read beyond", "[order]")
{
  CTestOrder Order = MakeOrder();
  const std::vector<char> aGood = WireBytes(Order);

  std::vector<char> aUnknown = aGood;
  aUnknown[0] = static_cast<char>(UNREGISTERED_TOKEN & 0xFF);
  aUnknown[1] = static_cast<char>(UNREGISTERED_TOKEN >> 8);
  std::vector<char> aTrailing = aGood;
  aTrailing.push_back(static_cast<char>(3));
  aTrailing.push_back(0);

  struct SCase
  {
    const char* pszName;
    std::vector<char> aBytes;
    ECommandBlobResult eExpected;
  };
  const SCase aCases[] = {
      {"empty", {}, COMMAND_BLOB_MALFORMED},
      {"one byte", {aGood[0]}, COMMAND_BLOB_MALFORMED},
      {"unknown token", aUnknown, COMMAND_BLOB_UNKNOWN_COMMAND},
      {"no block", HandWritten([](CWriter& W) { W.WriteInt(TEST_ORDER_TOKEN, 5); }), COMMAND_BLOB_MALFORMED},
      {"a number first", HandWritten([](CWriter& W) { W.WriteBareInt(TEST_ORDER_TOKEN); }), COMMAND_BLOB_MALFORMED},
      {"bytes after the command", aTrailing, COMMAND_BLOB_MEMBER_ERROR},
      {"unknown member",
       HandWritten([](CWriter& W) {
         W.WriteKey(TEST_ORDER_TOKEN);
         W.BeginBlock();
         WriteInternal(W);
         W.WriteIndentedKey(_object_);
         W.BeginBlock();
         W.WriteInt(_size_, 3);
         W.EndBlock();
         W.EndBlock();
       }),
       COMMAND_BLOB_MEMBER_ERROR},
      {"object without block",
       HandWritten([](CWriter& W) {
         W.WriteKey(TEST_ORDER_TOKEN);
         W.BeginBlock();
         W.WriteInt(_object_, 3);
         W.WriteInt(_default_state_, 3);
         W.EndBlock();
       }),
       COMMAND_BLOB_MEMBER_ERROR},
      {"member of the wrong kind",
       HandWritten([](CWriter& W) {
         W.WriteKey(TEST_ORDER_TOKEN);
         W.BeginBlock();
         WriteInternal(W);
         W.WriteIndentedKey(_object_);
         W.BeginBlock();
         W.WriteString(_amount_, "many");
         W.EndBlock();
         W.EndBlock();
       }),
       COMMAND_BLOB_MEMBER_ERROR},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CAssertCapture Capture;
    ECommandBlobResult eResult = COMMAND_BLOB_OK;
    std::unique_ptr<CCommand> pCommand = Read(Case.aBytes, eResult);
    CHECK(eResult == Case.eExpected);
    CHECK((pCommand != nullptr) == (Case.eExpected == COMMAND_BLOB_MEMBER_ERROR));
    if (Case.eExpected == COMMAND_BLOB_MALFORMED)
      CHECK(Capture.Count("Error creating command") == 1);
    if (Case.eExpected == COMMAND_BLOB_UNKNOWN_COMMAND)
    {
      CHECK(Capture.Count("!\"Couldn't find command\"") == 1);
      CHECK(Capture.Count("c") == 1);
    }
  }
}

TEST_CASE("Every cut of a command's bytes is refused, every damaged byte survived", "[order]")
{
  CTestOrder Order = MakeOrder();
  const std::vector<char> aGood = WireBytes(Order);
  for (size_t nLength = 0; nLength < aGood.size(); ++nLength)
  {
    INFO("length " << nLength);
    CAssertCapture Capture;
    ECommandBlobResult eResult = COMMAND_BLOB_OK;
    std::unique_ptr<CCommand> pCommand = Read(std::vector<char>(aGood.begin(), aGood.begin() + nLength), eResult);
    CHECK(eResult != COMMAND_BLOB_OK);
  }

  // A damaged byte anywhere may still read as some command, but never reads
  // outside the bytes (the sanitizer build watches).
  for (size_t nAt = 0; nAt < aGood.size(); ++nAt)
    for (const char cValue : {'\x00', '\x0F', '\xFF'})
    {
      std::vector<char> aDamaged = aGood;
      aDamaged[nAt] = cValue;
      CAssertCapture Capture;
      ECommandBlobResult eResult = COMMAND_BLOB_OK;
      Read(aDamaged, eResult);
    }
}
