#!/bin/sh
# readme_demo_test.sh SOURCE_DIR -- runs the README's first command in a fresh copy of the source
# tree (the files a clone of the working tree would hold, without build directories) and checks
# that it converted the demo database.
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/clone"
cd "$src"
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$work/clone" -xf -

command=$(sed -n 's/^    //p' README.md | head -n 1)
cd "$work/clone"
sh -c "$command" > "$work/out" 2>&1 || { cat "$work/out"; echo "README command failed"; exit 1; }
for expected in "Extracting GLSTAT data" "Writing : ./glstat" " glstat" " demo.mirb"; do
  grep -q -- "$expected" "$work/out" || { cat "$work/out"; echo "missing: $expected"; exit 1; }
done
test -s demo/glstat || { echo "demo/glstat is empty"; exit 1; }
echo "README command: ok"
