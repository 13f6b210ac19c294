# bash completion for leafmark-db: its commands first, then file names,
# spaces and all; after auto, titles and try also their options, a folder
# after -o, the number of processors after -j and the forms after
# --levels. The bash-completion package loads it from
# share/bash-completion/completions when leafmark-db is first completed.

# The word being completed as the shell will read it, its backslashes and
# quotes taken away, for compgen, which takes a word literally.
_leafmark_db_dequote() {
  local word=$1 plain='' quote='' c i
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ -n $quote ]]; then
      if [[ $c == "$quote" ]]; then
        quote=''
      elif [[ $quote == '"' && $c == '\' ]]; then
        ((i += 1))
        plain+=${word:i:1}
      else
        plain+=$c
      fi
    elif [[ $c == "'" || $c == '"' ]]; then
      quote=$c
    elif [[ $c == '\' ]]; then
      ((i += 1))
      plain+=${word:i:1}
    else
      plain+=$c
    fi
  done
  printf '%s' "$plain"
}

# As bash's own file completion (-f names, -d folders): one reply per
# name, quoted by readline when it is put on the line.
_leafmark_db_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen "$1" -- "$(_leafmark_db_dequote "$cur")")
}

_leafmark_db() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'auto check info pack suggest titles try unpack --help --version' -- "$cur")
    return
  fi
  local options=''
  case ${COMP_WORDS[1]} in
    --help | --version)
      COMPREPLY=()
      return
      ;;
    auto) options='-j -o -r --report --levels --strict' ;;
    titles) options='--keep-outside --levels' ;;
    try) options='--levels' ;;
  esac
  case ${COMP_WORDS[COMP_CWORD - 1]} in
    -o) [[ -n $options ]] && { _leafmark_db_files -d; return; } ;;
    -j) [[ -n $options ]] && {
      mapfile -t COMPREPLY < <(compgen -W "$(nproc 2>/dev/null)" -- "$cur")
      return
    } ;;
    --levels) [[ -n $options ]] && {
      mapfile -t COMPREPLY < <(compgen -W 'flat indent path' -- "$cur")
      return
    } ;;
  esac
  if [[ -n $options && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    _leafmark_db_files -f
  fi
}

complete -o bashdefault -F _leafmark_db leafmark-db
