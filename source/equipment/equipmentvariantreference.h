#pragma once
// CEquipmentVariantReference: how script and history name an existing
// design, by type, creator and version (or name), and how the name is
// resolved for a country (ResolveVariantReference):
//
//   equipment_variant = {
//     type = light_tank_chassis_1
//     creator = "GER"            # default: the country the script runs for
//     version = 2                # or version_name = "Panzer II"
//     create_if_missing = yes    # a default design when none is found
//   }
//
// Resolving looks among the owner's designs (its production status) for one
// of the type by the creator, by name when one is given, else by version
// (or the newest with select-latest). Found nothing:
//   - a creator other than the owner, without create_if_missing: the game
//     state makes the creator's default design of the type, which joins the
//     owner's designs;
//   - create_if_missing with a known type: the owner's default design of the
//     type is made and registered;
//   - otherwise the error "Country "<owner>" does not have any equipment
//     variant for type "<type>" ... created by "<creator>"." is logged and
//     the answer is null.
// A reference is read only; writing one is a programming error. Licences
// (license_creator) are read and not yet searched: the licensed production
// records come with production.
//
// Main thread only (designs are made on it).

#include "countrytag.h"

#include "qor_parser/persistent.h"

#include "qor_core/text.h"

#include <cstdint>

class CEquipmentVariant;
class CReader;
class CWriter;

class CEquipmentVariantReference : public CPersistent
{
public:
  CEquipmentVariantReference() = default;
  ~CEquipmentVariantReference() override;

  // "type", "version", "creator", "license_creator", "create_if_missing",
  // "version_name".
  void ReadMember(CReader& Reader, int32_t nToken) override;
  // Asserts: a reference is never written.
  void WriteMembers(CWriter& Writer) override;

  int32_t GetTypeToken() const { return _nType; }
  uint8_t GetVersion() const { return _nVersion; }
  CCountryTag GetCreator() const { return _Creator; }
  void SetCreator(CCountryTag Creator) { _Creator = Creator; }
  CCountryTag GetLicenseCreator() const { return _LicenseCreator; }
  bool IsCreateIfMissing() const { return _bCreateIfMissing; }
  const CString& GetVersionName() const { return _sVersionName; }

private:
  int32_t _nType = -1;
  uint8_t _nVersion = 0;
  CCountryTag _Creator;
  CCountryTag _LicenseCreator;
  bool _bCreateIfMissing = false;
  CString _sVersionName;
};

// The design the reference names for the owner (see the file comment); null
// when there is none.
CEquipmentVariant* ResolveVariantReference(const CEquipmentVariantReference& Reference, CCountryTag Owner,
                                           bool bSelectLatest);
// Reads one reference block (the reader stands at its "{") with the creator
// preset to the owner, and resolves it without select-latest.
CEquipmentVariant* ReadVariantReference(CReader& Reader, CCountryTag Owner);
