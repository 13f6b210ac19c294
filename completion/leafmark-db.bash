# bash completion for leafmark-db: its commands first, then file names,
# spaces and all; a word that starts with "-" gets the command's options
# (--help for every command; those of auto, suggest, titles and try too)
# until a "--" ends them, a folder after -o, the number of processors after
# -j, the forms after --levels and nothing after suggest's --why (an offset). The lists are those of the command table in
# src/app/leafmark_db.cc, which a test holds them to. The bash-completion
# package loads it from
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

# Whether a "--" before the word being completed has ended the options.
_leafmark_db_options_ended() {
  local i
  for ((i = 2; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return 0
  done
  return 1
}

_leafmark_db() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'auto check info pack suggest titles try unpack --help --version' -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]} options='--help'
  case $command in
    --help | -h | --version)
      COMPREPLY=()
      return
      ;;
    auto) options='-j -o -r --report --levels --strict --help' ;;
    suggest) options='--why --help' ;;
    titles) options='--keep-outside --levels --help' ;;
    try) options='--levels --help' ;;
  esac
  if ! _leafmark_db_options_ended; then
    case ${COMP_WORDS[COMP_CWORD - 1]} in
      -o | -j)
        if [[ $command == auto ]]; then
          if [[ ${COMP_WORDS[COMP_CWORD - 1]} == -o ]]; then
            _leafmark_db_files -d
          else
            mapfile -t COMPREPLY < <(compgen -W "$(nproc 2>/dev/null)" -- "$cur")
          fi
          return
        fi
        ;;
      --why)
        if [[ $command == suggest ]]; then
          COMPREPLY=()
          return
        fi
        ;;
      --levels)
        if [[ $options == *--levels* ]]; then
          mapfile -t COMPREPLY < <(compgen -W 'flat indent path' -- "$cur")
          return
        fi
        ;;
    esac
  fi
  if [[ $cur == -* ]] && ! _leafmark_db_options_ended; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    _leafmark_db_files -f
  fi
}

complete -o bashdefault -F _leafmark_db leafmark-db
