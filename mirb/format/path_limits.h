// path_limits.h -- the limits of names and paths: what a CD or VARIABLE record may carry and what
// the directory tree holds. A record beyond them breaks the chain it is read from.
#ifndef MIRB_FORMAT_PATH_LIMITS_H
#define MIRB_FORMAT_PATH_LIMITS_H

namespace mirb {

constexpr int kNameMax = 63;       // characters of one path component
constexpr int kPathMax = 2048;     // bytes of a path, NUL included
constexpr int kComponentMax = 64;  // components of a path

}  // namespace mirb

#endif
