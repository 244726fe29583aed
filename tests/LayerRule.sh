#!/bin/bash
# The library's folders are its layers, and a folder may include only its own
# headers and those of the layers below it, so that the folder list reads as
# the architecture and no two folders depend on each other. GL is called only
# where GL objects live, and the tools never reach into the player.
# Usage: LayerRule.sh SOURCE_DIR. Prints every offending line; fails on any.
set -u
cd "$1" || exit 2

# Bottom up; Gfx and Scene stand side by side and never include each other.
declare -A rank=([Platform]=0 [Core]=1 [Resource]=2 [Gfx]=3 [Scene]=3 [Render]=4 [GUI]=5 [Demo]=6 [App]=7)
gl_folders='^src/(Platform|Gfx|Render|GUI)/'
include_folder='include[[:space:]]*["<]([^/">]+)/'    # the first folder an include names
gl_call='(^|[^A-Za-z0-9_])gl[A-Z][A-Za-z0-9_]*[[:space:]]*\('
failures=0

# fail WHERE WHAT [SOURCE_TEXT]
fail()
{
    local text=${3-}
    echo "$1: $2${text:+: ${text#"${text%%[![:space:]]*}"}}"
    failures=$((failures + 1))
}

for dir in src/*/; do
    layer=$(basename "$dir")
    [[ -v rank[$layer] ]] ||
        fail "${dir%/}" "not a known layer; give it a rank in tests/LayerRule.sh and a line in the README"
done

# Every include naming a folder: file:line:text.
while IFS=: read -r file line text; do
    [[ $text =~ $include_folder ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ $target == .. ]]; then
        fail "$file:$line" "includes outside its folder by a relative path" "$text"
        continue
    fi
    [[ -v rank[$target] ]] || continue  # a library's own folder, or a subfolder of the file's own
    if [[ $file == tools/* ]]; then
        [[ $target == App ]] && fail "$file:$line" "a tool includes the player" "$text"
        continue
    fi
    layer=${file#src/}
    layer=${layer%%/*}
    if [[ $target != "$layer" ]] && ((rank[$target] >= rank[$layer])); then
        fail "$file:$line" "$layer includes $target, which is not below it" "$text"
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*/' src tools)

# gl* calls outside the GL folders, comments aside.
while IFS=: read -r file line text; do
    [[ $file =~ $gl_folders ]] && continue
    code=${text%%//*}
    [[ $code =~ $gl_call ]] && fail "$file:$line" "calls GL outside Platform, Gfx, Render and GUI" "$text"
done < <(grep -rnE "$gl_call" src)

if ((failures)); then
    echo "$failures line(s) break the layer rule"
    exit 1
fi
echo "layer rule holds"
