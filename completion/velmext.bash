# Bash completion for velmext: options (long and short, wherever they
# stand, until "--"), a directory after --output-dir, the format words /1
# to /7, and file names for the archive. Installed as
# share/bash-completion/completions/velmext; `source` it to try it.

# Every option of `velmext --help`, one line each: its names, then what its
# argument is when it takes one: dir (a directory), file (a file), format
# (1 to 7, auto) or word (anything; nothing is offered). A test compares
# these names with --help.
_velmext_options=(
  "--list -l"
  "--json"
  "--decode -d"
  "--output-dir -o dir"
  "--parents"
  "--no-clobber -n"
  "--name word"
  "--format -f format"
  "--entries -e word"
  "--pack file"
  "--like file"
  "--replace word"
  "--convert"
  "--quiet -q"
  "--sync"
  "--preview"
  "--preview-max word"
  "--help -h"
  "--version -V"
)

_velmext_format_words=(/1 /2 /3 /4 /5 /6 /7)

# The long option that $1 names: itself, or the one option it is a start of
# (the tool takes `--e` for `--entries`); empty when none or several are.
_velmext_long_option() {
  local line word found=""
  for line in "${_velmext_options[@]}"; do
    for word in $line; do
      [[ $word == --* ]] || continue
      if [[ $word == "$1" ]]; then
        printf '%s\n' "$word"
        return
      fi
      if [[ $word == "$1"* ]]; then
        [[ -z $found ]] || return
        found=$word
      fi
    done
  done
  printf '%s\n' "$found"
}

# What the argument of option $1 is: none when it takes no argument, empty
# when it is no option of the tool.
_velmext_argument_of() {
  local line word kind name=$1
  [[ $name != --?* ]] || name=$(_velmext_long_option "$name")
  [[ -n $name ]] || return
  for line in "${_velmext_options[@]}"; do
    kind=none
    for word in $line; do
      [[ $word == -* ]] || kind=$word
    done
    for word in $line; do
      if [[ $word == "$name" ]]; then
        printf '%s\n' "$kind"
        return
      fi
    done
  done
}

# Completes the current word as an argument of kind $1.
_velmext_complete_argument() {
  case $1 in
    dir)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$2")
      ;;
    file)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$2")
      ;;
    format) mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5 6 7 auto ${_velmext_format_words[*]}" -- "$2") ;;
    *) COMPREPLY=() ;;
  esac
}

_velmext() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local i word kind letters ended=0 pending="" has_format=0 has_archive=0
  COMPREPLY=()

  # What the words before the current one are: options and their
  # arguments, the format word, archive names. Bash splits --opt=VALUE
  # into "--opt", "=", "VALUE".
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $pending ]]; then
      [[ $word == = ]] || pending=""
      continue
    fi
    if ((!ended)) && [[ $word == -- ]]; then
      ended=1
    elif ((!ended)) && [[ $word == --?* ]]; then
      kind=$(_velmext_argument_of "$word")
      [[ -z $kind || $kind == none ]] || pending=$kind
    elif ((!ended)) && [[ $word == -[A-Za-z]* ]]; then
      # Bundled short options; one that takes an argument takes the rest
      # of the word, or the next word when it is last.
      letters=${word#-}
      while [[ -n $letters ]]; do
        kind=$(_velmext_argument_of "-${letters:0:1}")
        letters=${letters:1}
        if [[ -n $kind && $kind != none ]]; then
          [[ -n $letters ]] || pending=$kind
          break
        fi
      done
    elif [[ $word == /[1-7] ]]; then
      has_format=1
    else
      has_archive=1
    fi
  done

  # The argument of the option in front, given apart or after "=".
  if [[ -n $pending ]]; then
    [[ $cur == = ]] && cur=""
    _velmext_complete_argument "$pending" "$cur"
    return
  fi
  if [[ $cur == = ]] && ((COMP_CWORD > 1)); then
    kind=$(_velmext_argument_of "${COMP_WORDS[COMP_CWORD - 1]}")
    if [[ -n $kind && $kind != none ]]; then
      _velmext_complete_argument "$kind" ""
      return
    fi
  fi

  # --opt=VALUE as one word, where COMP_WORDBREAKS holds no "=".
  if ((!ended)) && [[ $cur == --*=* ]]; then
    kind=$(_velmext_argument_of "${cur%%=*}")
    if [[ -n $kind && $kind != none ]]; then
      _velmext_complete_argument "$kind" "${cur#*=}"
      COMPREPLY=("${COMPREPLY[@]/#/${cur%%=*}=}")
      return
    fi
  fi

  if ((!ended)) && [[ $cur == -* && $cur != -[0-9]* ]]; then
    local names=() line
    for line in "${_velmext_options[@]}"; do
      for word in $line; do
        [[ $word != -* ]] || names+=("$word")
      done
    done
    mapfile -t COMPREPLY < <(compgen -W "${names[*]}" -- "$cur")
    return
  fi

  # A word: the format word while there is none yet, and file names (the
  # archive), except for what can only be the format word after an archive.
  local formats=() files=()
  ((has_format)) || mapfile -t formats < <(compgen -W "${_velmext_format_words[*]}" -- "$cur")
  if ! ((has_archive)) || [[ $cur != / && $cur != /[1-7] ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t files < <(compgen -f -- "$cur")
  fi
  COMPREPLY=("${formats[@]}" "${files[@]}")
}

complete -F _velmext velmext
