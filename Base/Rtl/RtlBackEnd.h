// Registries of interchangeable back ends (graphics device kinds, sound
// devices). A back end is one table of operations that begins with the
// version word of the contract it was built against and its name:
//   struct Ops { u32 version; const char* name; ...operations... };
// The front end lists one table per kind, in kind order, and refuses once,
// with a log line, every table whose version is not its own; a refused table
// is never called.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTypes.h"

template <class Ops, u32 Kinds>
class TBackEndRegistry {
public:
    // contract names the back ends in the log line ("Graphics").
    TBackEndRegistry(const char* contract, u32 version, const Ops* const (&rows)[Kinds]) {
        for (u32 index = 0; index < Kinds; ++index) {
            const Ops* row = rows[index];
            m_rows[index] = row->version == version ? row : nullptr;
            if (!m_rows[index])
                LogMsgA(LOG_ERROR, "%s back end '%s' was built for contract version %u, not %u: not used",
                        contract, row->name, row->version, version);
        }
    }

    // The table of the kind at index, null when it was refused.
    const Ops* Get(u32 index) const {
        ASSERT(index < Kinds);
        return m_rows[index];
    }

private:
    const Ops* m_rows[Kinds];
};
