#pragma once

#include "core/OVResourceEntry.h"

/*
================================================================================
OVResourceRef

A resource index entry that names a resource file: its body is the name and
the path, each a u32 count of UTF-16 units followed by the units. Neither may
be empty. It has no text of its own to import.
================================================================================
*/
class OVResourceRef : public OVResourceEntry {
public:
    OVResourceRef() : OVResourceEntry(OVResourceKind::Ref) {}

    bool importText() override { return true; }
    bool write(OVBinaryWriter& out) const override;
    bool read(OVBinaryReader& in) override;
};
