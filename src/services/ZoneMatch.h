// Whether two master access zones hold the same standard access zones.
// The warning dialog and the engine both ask it, so it lives here.
#pragma once

#include "platform/db/Recordset.h"
#include "platform/errors/Convert.h"
#include "services/ComponentState.h"

namespace mdg {

// Whether two 8-slot zone sets hold the same values, in any order (zeros
// count like any other value).
bool CompareSAZs(const Byte (&first)[8], const Byte (&second)[8]);
// Reads the columns SAZ1..SAZ8 of the recordset's current row (as Bytes).
void ReadSAZs(const db::Recordset& rs, Byte (&saz)[8]);
// A zone in use on the entry's controller with the same zones and the same
// Tag and Alert; the outputs are set only when one is found.
bool FindMatchMasterAccessZone(const MasterAccessZoneEntry& Entry, Long& MasterAccessZoneID,
                               Long& MasterAccessZoneIndex);

}  // namespace mdg
