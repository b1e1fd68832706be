#!/bin/sh
# Installs the build into a scratch prefix, then compiles a C program that calls every entry point
# against the installed header and library found through pkg-config, with the README's command
# (the library's directory as run path), and runs it as a user would: no LD_LIBRARY_PATH.
set -eu
build_dir=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -f "$prefix/include/mirb.h"
test -f "$prefix/share/man/man1/m2t.1"
libdir=$(ls -d "$prefix"/lib*/pkgconfig | head -n 1)
export PKG_CONFIG_PATH="$libdir"
unset LD_LIBRARY_PATH
cd "$prefix"
cp "$source_dir/tests/c_api/every_function.c" prog.c
cc -std=c99 -Wall -Wextra -Werror -fsyntax-only prog.c $(pkg-config --cflags mirb)
cc prog.c $(pkg-config --cflags --libs mirb) -Wl,-rpath,"$(pkg-config --variable=libdir mirb)"
./a.out
