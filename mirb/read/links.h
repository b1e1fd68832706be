// links.h -- following links: a variable of type LINK holds the path of its target as text,
// relative to the link's directory or absolute.
#ifndef MIRB_READ_LINKS_H
#define MIRB_READ_LINKS_H

#include "mirb/write/handle.h"

namespace mirb {

// Follows the link `node` (and links it leads to) to its target; null on failure (error 14).
MIRBTable *MIRBresolve_link(MIRBFile *file, MIRBTable *node);

}  // namespace mirb

#endif
