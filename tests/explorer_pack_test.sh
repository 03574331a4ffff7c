#!/usr/bin/env bash
# serve/www/pack.py, which packs the explorer's page at build time: a module
# comes after every module it imports, renamed imports keep their names, an
# import() stays a request; a form it does not take, or modules importing
# each other, stop it with the file named and leave no explorer.js behind.
# Usage: tests/explorer_pack_test.sh BUILD_DIR (the build directory is not used).
set -uo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
pack="$src/serve/www/pack.py"
command -v python3 >/dev/null || { echo "no python3"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# A page of three modules: app imports b (renamed) and a; b imports a.
page() {
  rm -rf "$work/www" "$work/out"
  mkdir -p "$work/www"
  printf '<link rel="stylesheet" href="leaflet/leaflet.css">\n<link rel="stylesheet" href="explorer.css">\n<link rel="modulepreload" href="a.js">\n<script type="module" src="app.js"></script>\n' \
    > "$work/www/index.html"
  echo 'body { color: red; }' > "$work/www/explorer.css"
  echo '.x { background: url(images/x.png); }' > "$work/leaflet.css"
  printf "export const A = 1;\nexport function twice(v) { return 2 * v; }\n" > "$work/www/a.js"
  printf "import { A } from './a.js';\nexport const B = A + 1;\n" > "$work/www/b.js"
  printf "import { B as Bee } from './b.js';\nimport { twice } from './a.js';\nconsole.log(twice(Bee));\nconst later = () => import('./c.js');\n" \
    > "$work/www/app.js"
}

page
python3 "$pack" "$work/www" "$work/leaflet.css" "$work/out" || bad "a good page was not packed"
js="$work/out/explorer.js"
order=$(grep -o '^const m_[a-z]*' "$js" | tr '\n' ' ')
[ "$order" = "const m_a const m_b const m_app " ] || bad "modules out of order: $order"
grep -qx 'const { B: Bee } = m_b;' "$js" || bad "a renamed import"
grep -qx 'return { A, twice };' "$js" || bad "a module's exports"
grep -qF "import('./c.js')" "$js" || bad "import() should stay as it is"
html="$work/out/index.html"
grep -q 'color: red' "$html" && grep -q 'url(leaflet/images/x.png)' "$html" || bad "style sheets not in the page"
[ "$(grep -c modulepreload "$html")" = 1 ] && grep -q 'src="explorer.js"' "$html" || bad "the page's scripts"

# Each case: the file to change, its new text, what the message names.
cases=(
  "a.js|export default 1;|a.js:1"
  "a.js|import * as all from './b.js';|a.js:1"
  "b.js|import {\n  A } from './a.js';|b.js:1"
  "a.js|import { B } from './b.js';\nexport const A = 1;\nexport function twice() {}|imports itself"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file text want <<< "$c"
  page
  printf "$text\n" > "$work/www/$file"
  out=$(python3 "$pack" "$work/www" "$work/leaflet.css" "$work/out" 2>&1) && bad "packed despite: $text"
  grep -qF "$want" <<< "$out" || bad "the message for '$text' does not name $want: $out"
  [ ! -e "$work/out/explorer.js" ] || bad "an explorer.js was left after: $text"
done
exit $fail
