# bash completion for leafmark-db: its commands first, then file names,
# spaces and all. The bash-completion package loads it from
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

_leafmark_db() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'auto info pack suggest titles try unpack --help --version' -- "$cur")
    return
  fi
  case ${COMP_WORDS[1]} in
    --help | --version) COMPREPLY=() ;;
    *)
      # As bash's own file completion: one reply per name, quoted by
      # readline when it is put on the line.
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$(_leafmark_db_dequote "$cur")")
      ;;
  esac
}

complete -o bashdefault -F _leafmark_db leafmark-db
