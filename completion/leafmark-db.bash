# bash completion for leafmark-db: its commands first, then file names;
# after auto also its options, a folder after -o and the number of
# processors after -j.

_leafmark_db() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W 'auto suggest try titles pack unpack info --help --version' -- "$cur"))
    return
  fi
  case ${COMP_WORDS[1]} in
    --help | --version) COMPREPLY=() ;;
    auto)
      case ${COMP_WORDS[COMP_CWORD - 1]} in
        -o) COMPREPLY=($(compgen -d -- "$cur")) ;;
        -j) COMPREPLY=($(compgen -W "$(nproc 2>/dev/null)" -- "$cur")) ;;
        *)
          if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '-j -o -r --report' -- "$cur"))
          else
            COMPREPLY=($(compgen -f -- "$cur"))
          fi
          ;;
      esac
      ;;
    *) COMPREPLY=($(compgen -f -- "$cur")) ;;
  esac
}

complete -o filenames -o bashdefault -F _leafmark_db leafmark-db
