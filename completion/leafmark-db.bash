# bash completion for leafmark-db: its commands first, then file names,
# spaces and all; after auto also its options, a folder after -o and the
# number of processors after -j; after suggest its --why, and no file name
# for the offset that follows it. The bash-completion package loads it from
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
    mapfile -t COMPREPLY < <(compgen -W 'auto info pack suggest titles try unpack --help --version' -- "$cur")
    return
  fi
  case ${COMP_WORDS[1]} in
    --help | --version) COMPREPLY=() ;;
    auto)
      case ${COMP_WORDS[COMP_CWORD - 1]} in
        -o) _leafmark_db_files -d ;;
        -j) mapfile -t COMPREPLY < <(compgen -W "$(nproc 2>/dev/null)" -- "$cur") ;;
        *)
          if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-j -o -r --report' -- "$cur")
          else
            _leafmark_db_files -f
          fi
          ;;
      esac
      ;;
    suggest)
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--why' -- "$cur")
      elif [[ ${COMP_WORDS[COMP_CWORD - 1]} != --why ]]; then
        _leafmark_db_files -f
      fi
      ;;
    *) _leafmark_db_files -f ;;
  esac
}

complete -o bashdefault -F _leafmark_db leafmark-db
