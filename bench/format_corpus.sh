#!/usr/bin/env bash
# Builds a corpus of VELM archives whose sample format is known, for the
# format-analysis accuracy benchmark: one archive per option 1 to 7, each with
# the same sounds (speech from espeak-ng in many voices, languages, pitches and
# speeds; tones, sweeps, noise, chords and plucks from sox) converted with sox
# to that option's rate, channels and sample encoding. Stereo entries get two
# channels that differ: a delay, a pan, a pan with a delay, an echo, or two
# different voices.
#
# Usage: bash bench/format_corpus.sh OUTDIR PACKER [SPEECH_COUNT]   (SPEECH_COUNT at most 126)
#   PACKER is the built velmext, whose --pack writes the archives. Writes OUTDIR/OPTION_N.VLM (N = 1..7)
#   and OUTDIR/manifest.tsv: option, archive, entry, kind, seconds, name.
# Deterministic: the same tools give the same bytes on every run (sox -R).
set -euo pipefail
out=${1:?usage: format_corpus.sh OUTDIR PACKER [SPEECH_COUNT]}
packer=${2:?usage: format_corpus.sh OUTDIR PACKER [SPEECH_COUNT]}
speech_count=${3:-126}
for cmd in espeak-ng sox; do
  command -v "$cmd" >/dev/null || { echo "missing $cmd (apt-get install espeak-ng sox)" >&2; exit 2; }
done
[ -x "$packer" ] || { echo "no packer at $packer" >&2; exit 2; }

src=$out/sources
# Only what an earlier run left is replaced; anything else in OUTDIR stays.
rm -rf "$src" "$out/raw" "$out/manifest.tsv" "$out"/OPTION_?.VLM
mkdir -p "$src" "$out/raw"

# Paragraphs long enough for 10 s at the fastest speed once repeated.
declare -A text
text[en]="The quick brown fox jumps over the lazy dog near the river bank. Every morning the old sailor walked along the harbour, counting the boats and talking to the gulls about the weather."
text[en-us]="Please open the door slowly, the guards are sleeping in the next room. We have only a few minutes before the sun comes up and the whole village wakes again."
text[de]="Der schnelle braune Fuchs springt über den faulen Hund. Am Morgen ging der alte Seemann den Hafen entlang, zählte die Boote und sprach mit den Möwen über das Wetter."
text[fr]="Le vif renard brun saute par-dessus le chien paresseux. Chaque matin, le vieux marin marchait le long du port en comptant les bateaux et en parlant du temps aux mouettes."
text[es]="El veloz zorro marrón salta sobre el perro perezoso. Cada mañana el viejo marinero caminaba por el puerto, contando los barcos y hablando del tiempo con las gaviotas."
text[it]="La volpe veloce salta sopra il cane pigro. Ogni mattina il vecchio marinaio camminava lungo il porto, contando le barche e parlando del tempo con i gabbiani."
text[pt]="A raposa rápida salta sobre o cão preguiçoso. Todas as manhãs o velho marinheiro caminhava pelo porto, contando os barcos e falando do tempo com as gaivotas."
text[nl]="De snelle bruine vos springt over de luie hond. Elke ochtend liep de oude zeeman langs de haven, telde de boten en praatte met de meeuwen over het weer."
text[pl]="Szybki brązowy lis przeskakuje nad leniwym psem. Każdego ranka stary marynarz spacerował wzdłuż portu, licząc łodzie i rozmawiając z mewami o pogodzie."
text[sv]="Den snabba bruna räven hoppar över den lata hunden. Varje morgon gick den gamle sjömannen längs hamnen, räknade båtarna och pratade med måsarna om vädret."
text[ru]="Быстрая коричневая лиса прыгает через ленивую собаку. Каждое утро старый моряк гулял по гавани, считая лодки и разговаривая с чайками о погоде."
text[cs]="Rychlá hnědá liška skáče přes líného psa. Každé ráno chodil starý námořník podél přístavu, počítal lodě a povídal si s rackmi o počasí."
text[fi]="Nopea ruskea kettu hyppää laiskan koiran yli. Joka aamu vanha merimies käveli sataman rantaa, laski veneitä ja jutteli lokkien kanssa säästä."
text[hu]="A gyors barna róka átugorja a lusta kutyát. Minden reggel az öreg tengerész végigsétált a kikötőn, megszámolta a hajókat és az időjárásról beszélgetett a sirályokkal."
text[tr]="Hızlı kahverengi tilki tembel köpeğin üzerinden atlar. Her sabah yaşlı denizci limanda yürür, tekneleri sayar ve martılarla hava durumu hakkında konuşurdu."
text[el]="Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο. Κάθε πρωί ο γέρος ναύτης περπατούσε στο λιμάνι, μετρώντας τις βάρκες και μιλώντας στους γλάρους."
languages=(en en-us de fr es it pt nl pl sv ru cs fi hu tr el)
variants=("" m1 f3 m3 f1 m5 f4 m2 f2 m7 f5 m4 klatt m6 croak Annie Andy linda klatt3)
pitches=(0 10 25 40 50 60 75 90 99)
speeds=(110 130 150 170 190 220 260)
lengths=(0.2 0.4 0.7 1.0 1.3 1.7 2.2 3.0 4.0 5.5 7.5 10.0)
levels=(-1 -3 -6 -2 -10 -4 -18)

entries=()  # "kind seconds name" for each source, in archive order

# An utterance of `seconds` starting `skip` seconds after its first sound.
speak() {  # OUT VOICE PITCH SPEED LANGUAGE SECONDS SKIP LEVEL
  local words="${text[$5]} ${text[$5]}"
  espeak-ng -v "$2" -p "$3" -s "$4" -w "$src/tmp.wav" "$words"
  sox -R "$src/tmp.wav" -r 22050 -c 1 "$1" silence 1 0.02 -40d trim "$7" "$6" gain -n "$8"
}

voice_of() {  # INDEX -> voice name
  local language=${languages[$(($1 % ${#languages[@]}))]}
  local variant=${variants[$(($1 * 7 % ${#variants[@]}))]}
  echo "$language${variant:++$variant}"
}

# The stereo form of source NAME (index I): a delay, a pan, a second voice
# (the file OTHER, made only for that variant by the caller's OTHER_MAKER), a
# pan with a delay, an echo, or a near-centre source with a short delay. Sets
# `how`.
make_stereo() {  # NAME I SECONDS OTHER_MAKER
  local name=$1 i=$2 seconds=$3 delay
  case $((i % 6)) in
    0) delay=$(awk -v k="$((i / 6 % 5))" 'BEGIN {split("0.25 0.7 2 6 15", d, " "); printf "%.5f", d[k + 1] / 1000}')
       sox -R "$src/$name.mono.wav" "$src/$name.stereo.wav" remix 1 1 delay 0 "$delay" trim 0 "$seconds"
       how="delay $delay s" ;;
    1) sox -R "$src/$name.mono.wav" "$src/$name.stereo.wav" remix 1v0.95 1v0.35; how="pan" ;;
    2) "$4" "$src/other.wav"
       sox -R -M "$src/$name.mono.wav" "$src/other.wav" "$src/$name.stereo.wav"
       how="two voices" ;;
    3) sox -R "$src/$name.mono.wav" "$src/$name.stereo.wav" remix 1v0.4 1v1.0 delay 0.0012 0 trim 0 "$seconds"
       how="pan and delay" ;;
    4) sox -R "$src/$name.mono.wav" "$src/$name.stereo.wav" remix 1v1 1v0.6 delay 0 0.03 trim 0 "$seconds"
       how="echo" ;;
    5) sox -R "$src/$name.mono.wav" "$src/$name.stereo.wav" remix 1v0.7 1v0.9 delay 0 0.00045 trim 0 "$seconds"
       how="near-centre with delay" ;;
  esac
}

# Source NAME (index I) of kind KIND from the caller's two functions:
# say_main OUT SECONDS SKIP LEVEL speaks it, say_second OUT SECONDS LEVEL the
# second voice of its stereo form; the level and the start within the
# utterance vary with I.
add_spoken() {  # KIND NAME I SECONDS DESCRIPTION
  local kind=$1 name=$2 i=$3 seconds=$4 level skip
  level=${levels[$((i % ${#levels[@]}))]}
  skip=$(awk -v k="$((i % 4))" 'BEGIN {printf "%.2f", 0.35 * k}')
  say_main "$src/$name.mono.wav" "$seconds" "$skip" "$level"
  second() { say_second "$1" "$seconds" "$level"; }
  make_stereo "$name" "$i" "$seconds" second
  entries+=("$kind $seconds $name:$5,$how")
}

for ((i = 0; i < speech_count; i++)); do
  language=${languages[$((i % ${#languages[@]}))]}
  voice=$(voice_of "$i")
  pitch=${pitches[$((i * 5 % ${#pitches[@]}))]}
  speed=${speeds[$((i * 3 % ${#speeds[@]}))]}
  other=$((i * 11 + 5))
  say_main() { speak "$1" "$voice" "$pitch" "$speed" "$language" "$2" "$3" "$4"; }
  say_second() {
    speak "$1" "$(voice_of "$other")" "${pitches[$((other % ${#pitches[@]}))]}" 160 \
      "${languages[$((other % ${#languages[@]}))]}" "$2" 0 "$3"
  }
  add_spoken speech "speech$i" "$i" "${lengths[$((i * 5 % ${#lengths[@]}))]}" "$voice,p$pitch,s$speed"
done

# Two more speech sources when installed, to show how far the analysis
# carries beyond one synthesiser. flite (Debian: flite): voices made from
# recordings of real speakers, duller than espeak-ng's; kind "flite".
# festival (Debian: festival festvox-kallpc16k festvox-us-slt-hts): a voice
# joined from recorded diphones and a trained female one, shifted in pitch by
# sox; kind "festival". At most 254 entries fit an archive: 126 + 60 + 40 + 18.
flite_voices=(awb rms slt kal16)
flite_pitches=(0 90 110 140 170 210)
flite_stretches=(0.8 0.9 1.0 1.15 1.3)
flite_text="${text[en]} ${text[en-us]} ${text[en]}"
flite_say() {  # OUT VOICE PITCH STRETCH SECONDS SKIP LEVEL
  local args=(-voice "$2" --setf duration_stretch="$4")
  [ "$3" != 0 ] && args+=(--setf int_f0_target_mean="$3")
  flite "${args[@]}" -t "$flite_text" -o "$src/tmp.wav"
  sox -R "$src/tmp.wav" -r 22050 -c 1 "$1" silence 1 0.02 -40d trim "$6" "$5" gain -n "$7"
}
if command -v flite >/dev/null; then
  for ((i = 0; i < 60; i++)); do
    voice=${flite_voices[$((i % ${#flite_voices[@]}))]}
    pitch=${flite_pitches[$((i * 5 % ${#flite_pitches[@]}))]}
    stretch=${flite_stretches[$((i * 3 % ${#flite_stretches[@]}))]}
    say_main() { flite_say "$1" "$voice" "$pitch" "$stretch" "$2" "$3" "$4"; }
    say_second() { flite_say "$1" "${flite_voices[$(((i + 1) % 4))]}" 0 1.0 "$2" 0 "$3"; }
    add_spoken flite "flite$i" "$i" "${lengths[$((i * 7 % ${#lengths[@]}))]}" "$voice,f0 $pitch,stretch $stretch"
  done
else
  echo "corpus: no flite voices (apt-get install flite)" >&2
fi

festival_voices=(kal_diphone cmu_us_slt_arctic_hts)
festival_shifts=(0 -200 200 400)  # cents
festival_stretches=(0.85 1.0 1.2)
festival_say() {  # OUT VOICE SHIFT STRETCH SECONDS SKIP LEVEL
  printf '%s\n' "$flite_text" >"$src/text.txt"
  text2wave -eval "(voice_$2)" -eval "(Parameter.set 'Duration_Stretch $4)" "$src/text.txt" -o "$src/tmp.wav"
  sox -R "$src/tmp.wav" -r 22050 -c 1 "$1" silence 1 0.02 -40d trim "$6" "$5" pitch "$3" gain -n "$7"
}
if command -v text2wave >/dev/null && [ -d /usr/share/festival/voices/english/kal_diphone ] &&
   [ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ]; then
  for ((i = 0; i < 40; i++)); do
    voice=${festival_voices[$((i % ${#festival_voices[@]}))]}
    shift=${festival_shifts[$((i * 3 % ${#festival_shifts[@]}))]}
    stretch=${festival_stretches[$((i % ${#festival_stretches[@]}))]}
    say_main() { festival_say "$1" "$voice" "$shift" "$stretch" "$2" "$3" "$4"; }
    say_second() { festival_say "$1" "${festival_voices[$(((i + 1) % 2))]}" 0 1.0 "$2" 0 "$3"; }
    add_spoken festival "festival$i" "$i" "${lengths[$((i * 5 % ${#lengths[@]}))]}" "$voice,shift $shift,stretch $stretch"
  done
else
  echo "corpus: no festival voices (apt-get install festival festvox-kallpc16k festvox-us-slt-hts)" >&2
fi

# Other sounds: mono and stereo made by sox from a description.
other_sound() {  # NAME KIND SECONDS LEVEL LEFT_SYNTH [RIGHT_SYNTH]
  local name=$1 kind=$2 seconds=$3 level=$4 left=$5 right=${6:-$5}
  # shellcheck disable=SC2086  # the synth descriptions are word lists
  sox -R -n -r 22050 -c 3 "$src/tmp.wav" synth "$seconds" $left
  sox -R "$src/tmp.wav" "$src/$name.mono.wav" remix 1-3 fade 0.01 "$seconds" 0.02 gain -n "$level"
  # shellcheck disable=SC2086
  sox -R -n -r 22050 -c 3 "$src/tmp.wav" synth "$seconds" $right
  sox -R "$src/tmp.wav" "$src/right.wav" remix 1-3 fade 0.01 "$seconds" 0.02 gain -n "$level"
  sox -R -M "$src/$name.mono.wav" "$src/right.wav" "$src/$name.stereo.wav"
  entries+=("$kind $seconds $name:$left | $right")
}
other_sound tone1 tone 2.0 -3 "sine 440 sine 440 sine 440" "sine 440 sine 440 sine 440"
other_sound tone2 tone 0.5 -6 "sine 180 sine 180 sine 180" "sine 185 sine 185 sine 185"
other_sound tone3 tone 4.0 -2 "sine 1000 sine 1000 sine 1000" "sine 1500 sine 1500 sine 1500"
other_sound tone4 tone 1.0 -12 "sine 2500 sine 2500 sine 2500" "sine 2500 sine 2500 sine 2500"
other_sound square1 tone 1.5 -6 "square 220 square 220 square 220" "square 330 square 330 square 330"
other_sound saw1 tone 3.0 -4 "sawtooth 150 sawtooth 150 sawtooth 150" "sawtooth 151 sawtooth 151 sawtooth 151"
other_sound sweep1 sweep 3.0 -3 "sine 100-4000 sine 100-4000 sine 100-4000" "sine 4000-100 sine 4000-100 sine 4000-100"
other_sound sweep2 sweep 6.0 -6 "sine 200:2500 sine 200:2500 sine 200:2500" "sine 210:2600 sine 210:2600 sine 210:2600"
other_sound sweep3 sweep 0.8 -2 "sine 50-1000 sine 50-1000 sine 50-1000" "sine 60-1100 sine 60-1100 sine 60-1100"
other_sound noise1 noise 2.0 -10 "whitenoise whitenoise whitenoise" "whitenoise whitenoise whitenoise"
other_sound noise2 noise 5.0 -6 "pinknoise pinknoise pinknoise" "pinknoise pinknoise pinknoise"
other_sound noise3 noise 1.0 -3 "brownnoise brownnoise brownnoise" "brownnoise brownnoise brownnoise"
other_sound chord1 chord 2.0 -3 "pluck C3 pluck E3 pluck G3" "pluck C4 pluck E4 pluck G4"
other_sound chord2 chord 4.0 -6 "sine 261.6 sine 329.6 sine 392" "sine 220 sine 277.2 sine 329.6"
other_sound chord3 chord 8.0 -4 "pluck A2 pluck C4 pluck E4" "pluck A3 pluck C5 pluck E5"
other_sound chord4 chord 1.2 -2 "triangle 196 triangle 246.9 triangle 293.7" "triangle 196 triangle 246.9 triangle 293.7"
other_sound chord5 chord 10.0 -8 "pluck D3 pluck F#3 pluck A3" "pluck D2 pluck A2 pluck D3"
other_sound chord6 chord 0.3 -3 "square 440 sine 660 sine 880" "square 440 sine 660 sine 880"

# Every source in every option's format.
options=(1 2 3 4 5 6 7)
rates=(11025 5500 5500 22050 11025 11025 5500)
channels=(1 2 1 1 2 1 2)
bits=(8 8 16 8 8 16 16)
for o in "${!options[@]}"; do
  option=${options[$o]}
  files=()
  : >"$out/raw/list$option"
  k=0
  for e in "${entries[@]}"; do
    k=$((k + 1))
    read -r kind seconds rest <<<"$e"
    name=${rest%%:*}
    input=$src/$name.mono.wav
    [ "${channels[$o]}" = 2 ] && input=$src/$name.stereo.wav
    encoding=unsigned-integer
    [ "${bits[$o]}" = 16 ] && encoding=signed-integer
    raw=$out/raw/$option-$name.raw
    sox -R "$input" -t raw -e "$encoding" -b "${bits[$o]}" -L -c "${channels[$o]}" "$raw" rate "${rates[$o]}"
    files+=("$raw")
    printf '%s\tOPTION_%s.VLM\t%d\t%s\t%s\t%s\n' "$option" "$option" "$k" "$kind" "$seconds" "$rest" >>"$out/manifest.tsv"
  done
  "$packer" -q --pack "$out/OPTION_$option.VLM" "${files[@]}"
done
rm -rf "$src" "$out/raw"
echo "corpus: ${#entries[@]} sounds in 7 formats in $out"
