# bash completion for leafmark-db: its commands first, then file names.

_leafmark_db() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W 'auto suggest try titles pack unpack info --help --version' -- "$cur"))
    return
  fi
  case ${COMP_WORDS[1]} in
    --help | --version) COMPREPLY=() ;;
    *) COMPREPLY=($(compgen -f -- "$cur")) ;;
  esac
}

complete -o filenames -o bashdefault -F _leafmark_db leafmark-db
