#!/usr/bin/env bash
# Builds a corpus of recorded game voices in every sample format, for the
# format-analysis accuracy benchmark on voices the analysis was never tuned
# on. The recordings come from Debian's game data packages:
#   ktuberling   ktuberling-data: spoken words, one speaker per language
#   hedgewars    hedgewars-data: character voice packs (words only: no
#                grunts, laughs, coughs or moans)
#   neverball    neverball-data: two announcers
#   pingus       pingus-data: the pingus' few words
#   alsa         alsa-utils: the speaker-test voice
#   warzone2100  warzone2100-data: an announcer, pilots, taunts (optional)
#   tuxpaint     tuxpaint-stamps-default: descriptions read in a dozen
#                languages (optional)
#   megaglest    megaglest-data: units' answers, by faction (optional)
#   fillets-ng   fillets-ng-data: the fish's and the other characters'
#                English lines, by level (optional)
#   0ad          0ad-data: citizens' answers, a man and a woman in each of
#                four ancient languages (optional)
#   boswars      boswars-data: the units' and buildings' reports and the
#                tutorial's narration (optional)
#   redeclipse   redeclipse-data: the announcer (optional)
#   freedroidrpg freedroidrpg-data: the bots' voices and Tux's remarks
#                (optional)
# Each recording is converted by sox into the seven formats: mono rows mix a
# stereo source down; stereo rows keep a stereo source's own channels and
# double a mono one, plainly, with a small delay and gain between the
# channels, or with those and the channels swapped; 8-bit rows unsigned,
# 16-bit signed little endian. Each recording appears twice: as it is, and
# resampled first to 8000, 11025 or 16000 Hz (in turn), as an old
# band-limited recording would be.
#
# Entries are packed up to 240 to an archive per package, version and option
# (the benchmark judges each as an archive of its own), and in archives of 8
# entries from several voices of one package (judged as a whole).
#
# Usage: bash bench/voice_corpus.sh OUTDIR PACKER
#   PACKER is the built velmext, whose --pack writes the archives. Writes OUTDIR/*.VLM and
#   OUTDIR/manifest.tsv: option, archive, entry, package, voice, seconds,
#   version, name, kind (single or group). Uses at most VELMEXT_JOBS (4) sox
#   processes at a time. Deterministic (sox -R).
set -euo pipefail
out=${1:?usage: voice_corpus.sh OUTDIR PACKER}
packer=${2:?usage: voice_corpus.sh OUTDIR PACKER}
jobs=${VELMEXT_JOBS:-4}
command -v sox >/dev/null || { echo "missing sox (apt-get install sox)" >&2; exit 2; }
[ -x "$packer" ] || { echo "no packer at $packer" >&2; exit 2; }
packer=$(cd "$(dirname "$packer")" && pwd)/$(basename "$packer")

options=(1 2 3 4 5 6 7)
rates=(11025 5500 5500 22050 11025 11025 5500)
channels=(1 2 1 1 2 1 2)
bits=(8 8 16 8 8 16 16)

# One recording in every format and both versions: PACKAGE VOICE INDEX PATH.
convert_one() {
  local package=$1 voice=$2 index=$3 path=$4
  local work=$out/raw/tmp-$index name
  name=$(basename "${path%.*}")
  mkdir -p "$work"
  local resample_to
  resample_to=$(awk -v k="$((index % 3))" 'BEGIN {split("8000 11025 16000", r, " "); print r[k + 1]}')
  local source_channels
  source_channels=$(soxi -c "$path")
  # Trimmed of leading and trailing silence, at a common level; stereo kept.
  sox -R "$path" -e floating-point -b 32 "$work/orig.wav" silence 1 0.01 -50d reverse silence 1 0.01 -50d reverse gain -n -1 2>/dev/null ||
    return 0
  [ "$(soxi -s "$work/orig.wav")" -gt 400 ] || return 0
  sox -R "$work/orig.wav" "$work/band.wav" rate "$resample_to"
  local seconds
  seconds=$(soxi -D "$work/orig.wav")
  local how
  for version in orig band; do
    local input=$work/$version.wav
    sox -R "$input" "$work/$version.mono.wav" remix -
    if [ "$source_channels" = 2 ]; then
      cp "$input" "$work/$version.stereo.wav"
      how=own
    else
      case $((index % 3)) in
        0) sox -R "$input" "$work/$version.stereo.wav" remix 1 1; how=doubled ;;
        1) local delay
           delay=$(awk -v k="$((index / 3 % 4))" 'BEGIN {split("0.2 0.5 1 3", d, " "); printf "%.5f", d[k + 1] / 1000}')
           sox -R "$input" "$work/$version.stereo.wav" remix 1v0.85 1 delay 0 "$delay"; how="delay $delay gain 0.85" ;;
        2) sox -R "$input" "$work/$version.stereo.wav" remix 1 1v0.8 delay 0.0007 0; how="swapped delay gain 0.8" ;;
      esac
    fi
    for o in "${!options[@]}"; do
      local option=${options[$o]} encoding=unsigned-integer in=$work/$version.mono.wav
      [ "${bits[$o]}" = 16 ] && encoding=signed-integer
      [ "${channels[$o]}" = 2 ] && in=$work/$version.stereo.wav
      local dir=$out/raw/$package/$version/$option
      mkdir -p "$dir"
      sox -R -V1 "$in" -t raw -e "$encoding" -b "${bits[$o]}" -L -c "${channels[$o]}" \
        "$dir/$(printf '%05d' "$index").raw" rate "${rates[$o]}" dither -s 2>/dev/null
    done
    local version_name=$version
    [ "$version" = band ] && version_name=band$resample_to
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$index" "$package" "$voice" "$seconds" "$version" "$version_name" \
      "$name ($how)" >"$work/$version.row"
  done
  cat "$work/orig.row" "$work/band.row" >"$out/raw/rows-$index.tsv"
  rm -rf "$work"
}

case ${VOICE_CORPUS_STEP:-} in
  convert)
    convert_one "$3" "$4" "$5" "$6"
    exit 0 ;;
esac

rm -rf "$out/raw" "$out/manifest.tsv" "$out"/*.VLM
mkdir -p "$out/raw"

# The recordings: package, voice, path.
list=$out/raw/sources.tsv
: >"$list"
add_files() {  # PACKAGE VOICE, paths on standard input
  while read -r f; do printf '%s\t%s\t%s\n' "$1" "$2" "$f"; done >>"$list"
}
add_dir() {  # PACKAGE VOICE DIR [EXCLUDE_REGEX]
  local exclude=${4:-^$}
  [ -d "$3" ] || return 0
  find "$3" -maxdepth 1 -type f \( -name '*.ogg' -o -name '*.wav' -o -name '*.flac' \) | LC_ALL=C sort |
    while read -r f; do
      basename "$f" | grep -Eiq "$exclude" || echo "$f"
    done | add_files "$1" "$2"
}
for d in /usr/share/ktuberling/sounds/*/; do
  add_dir ktuberling "$(basename "$d")" "$d"
done
grunts='^(ooff|ow|laugh|poison|hmm|jump|firepunch|nooo|ouch|uh-oh|oops)[0-9]*\.'
for d in /usr/share/games/hedgewars/Data/Sounds/voices/*/; do
  add_dir hedgewars "$(basename "$d")" "$d" "$grunts"
done
neverball_effects='^(shrink|grow|jump|tick|tock|bink|ball|bump|bumplil|bumpbig|coin|select|switch|menu)\.'
add_dir neverball announcer /usr/share/games/neverball/snd "$neverball_effects"
add_dir neverball announcer2 /usr/share/games/neverball/snd/gd "$neverball_effects"
add_dir pingus pingus /usr/share/games/pingus/data/sounds '^(chink|digger|plop|plop2|splash|tick|ting)\.'
add_dir alsa speaker-test /usr/share/sounds/alsa '^noise\.'
# Tux Paint's stamps are described aloud in a dozen languages, each by its
# own reader (English's descriptions have no language in their names); the
# first 80 descriptions of each.
stamps=/usr/share/tuxpaint/stamps
if [ -d "$stamps" ]; then
  find "$stamps" -name '*_desc*.ogg' | sed -n 's/.*_desc_\([a-z]*\)\.ogg$/\1/p' | LC_ALL=C sort -u |
    while read -r language; do
      find "$stamps" -name "*_desc_$language.ogg" | LC_ALL=C sort | awk 'NR <= 80' | add_files tuxpaint "$language"
    done
  find "$stamps" -name '*_desc.ogg' | LC_ALL=C sort | awk 'NR <= 80' | add_files tuxpaint en
fi
# MegaGlest's units answer when chosen and when given an order; their cries
# in battle and in dying are left out. One voice per faction, since an actor
# may speak for several of its units.
factions=/usr/share/games/megaglest/techs/megapack/factions
if [ -d "$factions" ]; then
  for d in "$factions"/*/; do
    find "$d" -path '*/sounds/*' \( -name '*_ack[0-9]*.wav' -o -name '*_select[0-9]*.wav' \) | LC_ALL=C sort |
      add_files megaglest "$(basename "$d")"
  done
fi
# Warzone 2100 keeps its speech in a zip archive: the announcer (messages,
# countdowns, the tutorial), the pilots on the radio, the taunting voices and
# the processed voice of an enemy; laughs left out.
warzone=/usr/share/games/warzone2100/base.wz
if [ -f "$warzone" ]; then
  wz=$out/raw/warzone2100
  python3 - "$warzone" "$wz" <<'UNZIP'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    z.extractall(sys.argv[2], [n for n in z.namelist() if n.startswith("audio/") and n.endswith(".ogg")])
UNZIP
  for d in "$wz"/audio/memressp/*/ "$wz"/audio/extra "$wz"/audio/countdown "$wz"/audio/tutorial "$wz"/audio/proxmessages; do
    add_dir warzone2100 announcer "$d"
  done
  add_dir warzone2100 vtol-pilot "$wz/audio/vtoltalk"
  add_dir warzone2100 transport-pilot "$wz/audio/trnsppil"
  for k in 1 2 3; do add_dir warzone2100 "taunt$k" "$wz/audio/taunts/taunt$k" '^haha'; done
  add_dir warzone2100 nexus "$wz/audio/nexus" '^laugh'
fi
# Fish Fillets' lines are kept per level, in each level's language folders;
# the English ones.
fillets=/usr/share/games/fillets-ng/sound
if [ -d "$fillets" ]; then
  for d in "$fillets"/*/en/; do
    add_dir fillets-ng "$(basename "$(dirname "$d")")" "$d"
  done
fi
# 0 A.D. keeps its data in a zip archive: the citizens' answers (the dogs'
# barks left out), one voice per language and sex.
zero_ad=/usr/share/games/0ad/mods/public/public.zip
if [ -f "$zero_ad" ]; then
  za=$out/raw/0ad
  python3 - "$zero_ad" "$za" <<'UNZIP'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    z.extractall(sys.argv[2], [n for n in z.namelist()
                               if n.startswith("audio/voice/") and n.endswith(".ogg") and "/global/" not in n])
UNZIP
  for d in "$za"/audio/voice/*/civ/; do
    language=$(basename "$(dirname "$d")")
    add_dir 0ad "$language-male" "$d" '_female_'
    add_dir 0ad "$language-female" "$d" '_male_'
  done
fi
# Bos Wars: what the units and buildings report (ready, completed, under
# attack) and the tutorial's narration; their shots and cries left out.
boswars=/usr/share/games/boswars
if [ -d "$boswars" ]; then
  find "$boswars/units" -name '*.wav' | grep -E '\.(completed|underattack|ready)\.wav$' | LC_ALL=C sort |
    add_files boswars reports
  add_dir boswars tutorial "$boswars/campaigns/tutorial"
fi
add_dir redeclipse announcer /usr/share/games/redeclipse/data/sounds/announcer
add_dir freedroidrpg bots /usr/share/freedroidrpg/data/sound/effects/bot_sounds/voice_samples
add_dir freedroidrpg tux /usr/share/freedroidrpg/data/sound/effects/tux_ingame_comments
[ -s "$list" ] || {
  echo "no recordings found (apt-get install ktuberling-data hedgewars-data neverball-data pingus-data alsa-utils)" >&2
  exit 2
}

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
awk -F'\t' '{printf "%s\t%s\t%d\t%s\n", $1, $2, NR, $3}' "$list" |
  tr '\n' '\0' |
  xargs -0 -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r p v i f <<<"$1"; VOICE_CORPUS_STEP=convert bash "$0" "$2" "$3" "$p" "$v" "$i" "$f"' \
    "$script" {} "$out" "$packer"
cat "$out"/raw/rows-*.tsv | LC_ALL=C sort -t$'\t' -k1,1n -k5,5 >"$out/raw/rows.tsv"

# Packing: rows are index, package, voice, seconds, version, version name, name.
pack_all() {
  local manifest=$out/manifest.tsv
  : >"$manifest"
  local package version option
  for package in $(cut -f2 "$out/raw/rows.tsv" | LC_ALL=C sort -u); do
    for version in orig band; do
      # Single entries, 240 to an archive.
      mapfile -t rows < <(awk -F'\t' -v p="$package" -v v="$version" '$2 == p && $5 == v' "$out/raw/rows.tsv")
      [ "${#rows[@]}" -gt 0 ] || continue
      for option in "${options[@]}"; do
        local part=0 files=() k=0 row
        for row in "${rows[@]}"; do
          IFS=$'\t' read -r index _ voice seconds _ vname name <<<"$row"
          local archive
          archive=$(printf '%s_%s_%s_%02d.VLM' "$package" "$version" "$option" "$part")
          files+=("$out/raw/$package/$version/$option/$(printf '%05d' "$index").raw")
          k=$((k + 1))
          printf '%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\tsingle\n' "$option" "$archive" "$k" "$package" "$voice" "$seconds" \
            "$vname" "$name" >>"$manifest"
          if [ "$k" = 240 ]; then
            "$packer" -q --pack "$out/$archive" "${files[@]}"
            files=(); k=0; part=$((part + 1))
          fi
        done
        [ "$k" -gt 0 ] && "$packer" -q --pack "$out/$(printf '%s_%s_%s_%02d.VLM' "$package" "$version" "$option" "$part")" "${files[@]}"
      done
      # Archives of 8 entries: the rows sorted by voice dealt round-robin over
      # the groups, so each group takes entries of as many voices as there are.
      local voices
      voices=$(printf '%s\n' "${rows[@]}" | cut -f3 | LC_ALL=C sort -u | wc -l)
      [ "$voices" -ge 2 ] || continue
      local groups=$((${#rows[@]} / 8))
      [ "$groups" -gt 0 ] || continue
      mapfile -t sorted < <(printf '%s\n' "${rows[@]}" | LC_ALL=C sort -t$'\t' -k3,3 -k1,1n)
      for option in "${options[@]}"; do
        local g
        for ((g = 0; g < groups; g++)); do
          local files=() j archive
          archive=$(printf '%s_%s_%s_g%03d.VLM' "$package" "$version" "$option" "$g")
          for ((j = 0; j < 8; j++)); do
            IFS=$'\t' read -r index _ voice seconds _ vname name <<<"${sorted[$((j * groups + g))]}"
            files+=("$out/raw/$package/$version/$option/$(printf '%05d' "$index").raw")
            printf '%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\tgroup\n' "$option" "$archive" "$((j + 1))" "$package" "$voice" \
              "$seconds" "$vname" "$name" >>"$manifest"
          done
          "$packer" -q --pack "$out/$archive" "${files[@]}"
        done
      done
    done
  done
}
pack_all
echo "corpus: $(($(wc -l <"$out/raw/rows.tsv") / 2)) recordings ($(cut -f2 "$out/raw/rows.tsv" | sort -u | tr '\n' ' ')) in $out"
rm -rf "$out/raw"
