#!/bin/sh
# Installs the build into a scratch prefix, then compiles and runs a C program that calls every
# entry point, against the installed header and library found through pkg-config.
set -eu
build_dir=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -f "$prefix/include/mirb.h"
libdir=$(ls -d "$prefix"/lib*/pkgconfig | head -n 1)
export PKG_CONFIG_PATH="$libdir"
cc -std=c99 -Wall -Wextra -Werror -o "$prefix/every_function" "$source_dir/tests/c_api/every_function.c" \
   $(pkg-config --cflags --libs mirb)
LD_LIBRARY_PATH="$(dirname "$libdir")" "$prefix/every_function"
